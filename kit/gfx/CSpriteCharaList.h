// The numbered list of sprite sets ("data/interface/sprite_define.txt"), each
// entry a sprite definition file loaded on first use.
#pragma once
#include <memory>
#include <vector>

#include "CLoaderList.h"
#include "CSpriteChara.h"

class CSpriteCharaList : public CLoaderList {
public:
    CSpriteCharaList();
    ~CSpriteCharaList() override;
    // Sprite table of set n, loaded on first use; null when it cannot be loaded.
    SpriteTable* GetSprites(int n);
    // The sprite set object of entry n (null outside the list or not loaded).
    CSpriteChara* GetChara(int n);
    // Starts decoding the pictures of set n ahead (CFastPlane::Prefetch) when
    // it is not loaded, so that its later load does not stall a frame.
    void Prefetch(int n);

protected:
    int Release(int i) override;
    int Load(int i) override;
    void Resize() override;
    void Clear() override;

private:
    std::vector<std::unique_ptr<CSpriteChara>> m_Sets;
};
