// The numbered face pictures ("data/interface/face_define.txt"), each loaded
// the first time it is asked for and kept until the list goes.
#pragma once
#include <memory>
#include <vector>

#include "CFastPlane.h"
#include "CLoaderList.h"

class CPlaneList : public CLoaderList {
public:
    ~CPlaneList() override;
    CFastPlane* Get(int i);
    void SetColorKey(int r, int g, int b);

protected:
    int Release(int i) override;
    int Load(int i) override;
    void Resize() override;
    void Clear() override;

private:
    std::vector<std::unique_ptr<CFastPlane>> m_Items;
    unsigned char m_bColorKey = 0;
    int m_nR = 0, m_nG = 0, m_nB = 0;
};
