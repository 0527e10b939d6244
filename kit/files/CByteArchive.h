// A flat little-endian byte archive with no header of its own:
// int = 4 bytes, short = 2 bytes, byte = 1 byte, vector = int count then the
// elements, string = its bytes then one NUL.
//
// Loading never reads past the data: the first item that would run past the
// end (or a count that cannot fit in the bytes left) marks the archive failed,
// and every later load yields zero/empty values. Callers check IsFailed().
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "CSerializable.h"

class CByteArchive {
public:
    // Starts an empty archive for storing.
    void StartWrite();
    // Turns the archive to loading from position 0.
    void StartRead();
    bool IsStoring() const { return m_bStoring; }
    bool IsFailed() const { return m_bFailed; }

    // Reads the whole file as the archive's data; 0 on success, else
    // CDataFile's code. An archive is a file the program keeps itself, so a
    // link at its name is never read through (kNotAFile).
    int Load(const std::string& file);
    // Writes the data as the file's whole new content. The bytes go to a new
    // file beside it ("<file>.<random>.new", a fresh name each time, created
    // only where nothing is, never through a link) that is synced and renamed
    // over the old one, and then the folder is synced, so an interrupted write
    // never leaves a half-written file behind, and nothing planted beside the
    // file can stop a save. 0 on success, else one of the codes below with
    // errno telling why; on every failure but the last the old file is
    // untouched.
    enum { kSaveCreate = 1, kSaveWrite = 2, kSaveRename = 3, kSaveSyncFolder = 4 };
    int Save(const std::string& file) const;
    // Removes the temporary files that saves of file left behind when their
    // run ended in the middle: plain files by Save's own pattern only, never
    // anything a link points at. Returns how many went.
    static int RemoveLeftovers(const std::string& file);

    void SerializeObject(CSerializable& object) { object.Serialize(*this); }

    void Int(int32_t& v);
    void Short(int16_t& v);
    void UShort(uint16_t& v);
    void Byte(uint8_t& v);
    void Bool(unsigned char& v) { Byte(v); }
    void String(std::string& v);
    void IntVector(std::vector<int32_t>& v);
    void ByteVector(std::vector<uint8_t>& v);
    void ShortVector(std::vector<int16_t>& v);
    void StringVector(std::vector<std::string>& v);

    const std::vector<uint8_t>& Data() const { return m_Data; }
    void SetData(std::vector<uint8_t> data) { m_Data = std::move(data); m_nPos = 0; }
    size_t Position() const { return m_nPos; }

private:
    bool Take(void* out, size_t n);
    void Put(const void* in, size_t n);
    // A count read from the data, or -1 (and failed) when it cannot fit.
    int32_t TakeCount(size_t elementSize);

    std::vector<uint8_t> m_Data;
    size_t m_nPos = 0;
    bool m_bStoring = true;
    bool m_bFailed = false;
};
