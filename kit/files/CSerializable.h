// Anything the byte archive can store or load: Serialize does both, by the
// archive's direction.
#pragma once

class CByteArchive;

class CSerializable {
public:
    virtual ~CSerializable() = default;
    virtual void Serialize(CByteArchive& archive) = 0;
};
