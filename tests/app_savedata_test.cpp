// savedata.dat: the exact layout and every fallback of the loader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "CAppMain.h"
#include "CSaveData.h"
#include "Platform.h"
#include "support/GameHarness.h"

namespace {
std::string Saved(CSaveData& d) {
    CByteArchive ar;
    ar.StartWrite();
    ar.SerializeObject(d);
    return std::string(ar.Data().begin(), ar.Data().end());
}

CSaveData LoadBytes(const std::string& bytes) {
    test::WriteFile("savedata.dat", bytes);
    CSaveData d;
    d.LoadFile("savedata.dat");
    return d;
}

void Put32(std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}
}  // namespace

TEST(SaveData, MissingFileGivesTheDefaultLayout) {
    test::TempDir dir("sd-missing");
    CSaveData d;
    d.LoadFile("savedata.dat");
    ASSERT_EQ(d.m_aszName.size(), 10u);
    EXPECT_EQ(d.m_aszName[9], "SOTIKA");
    EXPECT_EQ(d.m_anScore[0], 100000);
    EXPECT_EQ(d.m_anScore[9], 10000);
    EXPECT_EQ(Saved(d), test::DefaultSaveData());
}

TEST(SaveData, DamagedFilesFallBackToTheDefaults) {
    test::TempDir dir("sd-damaged");
    const std::string good = test::DefaultSaveData();
    // The damaged files carry a non-default CD drive, which must not survive.
    std::string withDrive = good;
    Put32(withDrive, 400, 3);
    std::string nineRows = withDrive;
    Put32(nineRows, 18, 9);  // version column claims 9 rows
    std::string emptyA = withDrive.substr(5);
    emptyA = std::string("\0\0\0\0", 4) + emptyA;  // flags A with no element
    std::string hugeCount = withDrive;
    Put32(hugeCount, 194, 0x7fffffff);  // name column count past the end
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut in the name column", withDrive.substr(0, 230)},
        {"cut in the stored options", withDrive.substr(0, 410)},
        {"cut after one byte", withDrive.substr(0, 1)},
        {"empty file", ""},
        {"a column of 9 rows", nineRows},
        {"flags A empty", emptyA},
        {"count past the end", hugeCount},
    };
    ASSERT_EQ(LoadBytes(withDrive).m_nCDDrive, 3);  // the drive is where the loader reads it
    for (const Case& c : cases) {
        CSaveData d = LoadBytes(c.bytes);
        EXPECT_EQ(d.m_nCDDrive, 0) << c.name;
        EXPECT_EQ(Saved(d), good) << c.name;
    }
}

TEST(SaveData, EmptyFlagsBResetsTheRankingButKeepsTheOptions) {
    test::TempDir dir("sd-flagsb");
    CSaveData src;
    src.Reset();
    src.m_FlagsB.clear();
    src.m_anScore[0] = 5;
    src.m_aszName[0] = "ABC";
    src.m_nCDDrive = 4;
    src.m_nMP3Order = 1;
    src.m_nBGMVolume = 3;
    CSaveData d = LoadBytes(Saved(src));
    EXPECT_EQ(d.m_anScore[0], 100000);
    EXPECT_EQ(d.m_aszName[0], "SOTIKA");
    ASSERT_EQ(d.m_FlagsB.size(), 1u);
    EXPECT_EQ(d.m_nCDDrive, 4);
    EXPECT_EQ(d.m_nMP3Order, 1);
    EXPECT_EQ(d.m_nBGMVolume, 3);
}

TEST(SaveData, ValidFileLoadsAndRoundTrips) {
    test::TempDir dir("sd-valid");
    CSaveData src;
    src.Reset();
    src.m_aszName[2] = "A much longer name than six";
    src.m_anScore[2] = 123456;
    src.m_nMP3Order = 2;
    std::string bytes = Saved(src);
    CSaveData d = LoadBytes(bytes);
    EXPECT_EQ(d.m_aszName[2], "A much longer name than six");
    EXPECT_EQ(d.m_anScore[2], 123456);
    EXPECT_EQ(d.m_nMP3Order, 2);
    EXPECT_EQ(Saved(d), bytes);
}

TEST(SaveData, MP3OrderTwoIsNotHandedToTheKitButWrittenBack) {
    test::TempDir dir("sd-mp3");
    test::WriteMinimalData();
    std::string file = test::DefaultSaveData();
    Put32(file, 429, 2);
    test::WriteFile("savedata.dat", file);
    kit::SetMp3DecoderOrder(0);
    test::RunOptions o;
    o.maxFrames = 2;
    test::RunGame(o);
    EXPECT_EQ(kit::GetMp3DecoderOrder(), 0);
    EXPECT_EQ(test::ReadFile("savedata.dat"), file);

    Put32(file, 429, 1);
    test::WriteFile("savedata.dat", file);
    test::RunGame(o);
    EXPECT_EQ(kit::GetMp3DecoderOrder(), 1);
}

TEST(SaveData, SaveReplacesTheFileWhole) {
    test::TempDir dir("sd-replace");
    test::WriteFile("savedata.dat", std::string(5000, 'x'));
    CByteArchive ar;
    ar.StartWrite();
    int32_t v = 7;
    ar.Int(v);
    ASSERT_EQ(ar.Save("savedata.dat"), 0);
    EXPECT_EQ(test::ReadFile("savedata.dat"), std::string("\x07\0\0\0", 4));
    EXPECT_FALSE(test::FileExists("savedata.dat.new"));
}

// A folder or a FIFO planted under the name the temporary file once had
// stops no save, run after run; a temporary file that a run ending mid-save
// left behind is gone at the next start.
TEST(SaveData, NothingPlantedBesideTheSaveStopsIt) {
    test::TempDir dir("sd-planted");
    test::WriteMinimalData();
    test::WriteFile("savedata.dat.new/inside", "");
    ASSERT_EQ(mkfifo("demo.dat.new", 0600), 0);
    test::WriteFile("savedata.dat.0123456789abcdef.new", "half");
    test::WriteFile("demo.dat.0123456789abcdef.new", "half");
    for (int run = 0; run < 2; ++run) {
        std::filesystem::remove("savedata.dat");
        test::RunOptions o;
        o.maxFrames = 2;
        o.script = [](kit::HeadlessBackend&, uint64_t f) {
            if (f == 1) g_app->m_DemoData.m_bSave = 1;
        };
        EXPECT_TRUE(test::RunGame(o)->MessageBoxes().empty()) << run;
        EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData()) << run;
        EXPECT_TRUE(test::FileExists("demo.dat")) << run;
    }
    EXPECT_FALSE(test::FileExists("savedata.dat.0123456789abcdef.new"));
    EXPECT_FALSE(test::FileExists("demo.dat.0123456789abcdef.new"));
    EXPECT_TRUE(std::filesystem::is_directory("savedata.dat.new"));
    EXPECT_TRUE(std::filesystem::is_fifo("demo.dat.new"));
}

namespace {
const char kSaveFailed[] = "CAppMain::Saveで、savedata.datの書き込みに失敗しました。";

struct RunRecord {
    std::vector<std::string> debug;
    std::vector<kit::HeadlessBackend::BoxCall> boxes;
};

RunRecord RunBriefly() {
    RunRecord r;
    SetDebugObserver([&r](const std::string& line) { r.debug.push_back(line); });
    test::RunOptions o;
    o.maxFrames = 2;
    r.boxes = test::RunGame(o)->MessageBoxes();
    SetDebugObserver(nullptr);
    return r;
}

// No file this process writes may grow past the limit while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_Kept);
        rlimit small = m_Kept;
        small.rlim_cur = bytes;
        m_Handler = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_Kept);
        signal(SIGXFSZ, m_Handler);
    }

private:
    rlimit m_Kept {};
    sighandler_t m_Handler;
};

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(SaveData, AFailedSaveAtExitIsReportedAndTheOldFileStays) {
    test::TempDir dir("sd-fail");
    test::WriteMinimalData();
    CSaveData src;
    src.Reset();
    src.m_aszName[0] = "KEPT";
    const std::string old = Saved(src);
    test::WriteFile("savedata.dat", old);
    RunRecord r;
    {
        FileSizeLimit limit(200);  // the new file (433 bytes) cannot be written whole
        r = RunBriefly();
    }
    EXPECT_EQ(test::ReadFile("savedata.dat"), old);
    EXPECT_TRUE(AnyContains(r.debug, kSaveFailed));
    EXPECT_NE(test::ReadFile("ErrorLog.txt").find(kSaveFailed), std::string::npos);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].caption, "セーブに失敗しました");
    EXPECT_NE(r.boxes[0].text.find("前のsavedata.datはそのまま残っています"), std::string::npos);
}

// The kept copies beside savedata.dat, by name.
std::vector<std::string> KeptCopies() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind("savedata.dat.damaged", 0) == 0) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveData, ADamagedFileIsKeptAsideBeforeTheDefaultsReplaceIt) {
    test::TempDir dir("sd-keep");
    test::WriteMinimalData();
    const std::string first = test::DefaultSaveData().substr(0, 230);
    const std::string second = "not a save at all";
    test::WriteFile("savedata.dat", first);
    RunRecord r = RunBriefly();
    EXPECT_EQ(test::ReadFile("savedata.dat.damaged"), first);
    struct stat st {};
    ASSERT_EQ(stat("savedata.dat.damaged", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the player's data, private
    EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
    EXPECT_NE(test::ReadFile("ErrorLog.txt").find("savedata.dat.damagedに残しました"), std::string::npos);
    EXPECT_TRUE(r.boxes.empty());

    // A second damaged file never replaces the first copy.
    test::WriteFile("savedata.dat", second);
    RunBriefly();
    EXPECT_EQ(test::ReadFile("savedata.dat.damaged"), first);
    std::vector<std::string> kept = KeptCopies();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(test::ReadFile(kept[1]), second);
    EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());

    // A valid file keeps nothing aside.
    RunBriefly();
    EXPECT_EQ(KeptCopies().size(), 2u);
}

// However many copies were kept before (even within the same second), the
// next damaged file is kept too and the game goes on saving.
TEST(SaveData, KeptCopiesNeverRunOut) {
    test::TempDir dir("sd-many");
    test::WriteMinimalData();
    test::WriteFile("savedata.dat.damaged", "earlier");
    for (int n = 1; n < 100; ++n) test::WriteFile("savedata.dat.damaged." + std::to_string(n), "earlier");
    for (int run = 0; run < 3; ++run) {
        const std::string damaged = "damaged " + std::to_string(run);
        test::WriteFile("savedata.dat", damaged);
        RunRecord r = RunBriefly();
        EXPECT_TRUE(r.boxes.empty()) << run;
        EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData()) << run;
        const std::vector<std::string> kept = KeptCopies();
        ASSERT_EQ(kept.size(), 101u + static_cast<size_t>(run));
        int found = 0;
        for (const std::string& name : kept) found += test::ReadFile(name) == damaged;
        EXPECT_EQ(found, 1) << run;
    }
}

// A link planted under the save's name is never read, copied or written
// through: it is moved aside as it stands, and the save starts afresh.
TEST(SaveData, ALinkAtTheSavesNameIsMovedAsideUnread) {
    test::TempDir dir("sd-link");
    test::WriteMinimalData();
    CSaveData other;
    other.Reset();
    other.m_aszName[0] = "SECRET";
    const std::string secret = Saved(other);  // a valid save: reading it would show
    for (const char* target : {"secret", "nowhere"}) {
        SCOPED_TRACE(target);
        test::WriteFile("secret", secret);
        std::filesystem::remove("savedata.dat");
        for (const std::string& k : KeptCopies()) std::filesystem::remove(k);
        ASSERT_EQ(symlink(target, "savedata.dat"), 0);
        std::string shown;
        test::RunOptions o;
        o.maxFrames = 2;
        o.script = [&](kit::HeadlessBackend&, uint64_t f) {
            if (f == 1) shown = g_app->m_SaveData.m_aszName[0];
        };
        EXPECT_TRUE(test::RunGame(o)->MessageBoxes().empty());
        EXPECT_EQ(shown, "SOTIKA");
        EXPECT_EQ(test::ReadFile("secret"), secret);
        EXPECT_FALSE(test::FileExists("nowhere"));
        char link[64] = {};
        ASSERT_GT(readlink("savedata.dat.damaged", link, sizeof link - 1), 0);
        EXPECT_STREQ(link, target);
        struct stat st {};
        ASSERT_EQ(lstat("savedata.dat", &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
    }
}

// Only a copy that truly cannot be written (here: larger than the files this
// process may write) stops the save.
TEST(SaveData, ADamagedFileThatCannotBeKeptAsideIsNotSavedOver) {
    test::TempDir dir("sd-unkept");
    test::WriteMinimalData();
    const std::string damaged(64 * 1024, 'd');
    test::WriteFile("savedata.dat", damaged);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RunRecord r = RunBriefly();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(test::ReadFile("savedata.dat"), damaged);
    EXPECT_TRUE(KeptCopies().empty());
    EXPECT_TRUE(AnyContains(r.debug, kSaveFailed));
    EXPECT_TRUE(AnyContains(r.debug, "savedata.datは上書きしません"));
    EXPECT_EQ(r.boxes.size(), 1u);
}
