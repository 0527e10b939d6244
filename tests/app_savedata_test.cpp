// savedata.dat: the exact layout and every fallback of the loader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "CAppMain.h"
#include "CDataFile.h"
#include "CSaveData.h"
#include "Platform.h"
#include "support/GameHarness.h"

namespace {
// Gives the bytes a save would hold, so that two saves can be compared whole. The parameter is not
// const because SerializeObject fills the object when the archive is reading and stores it when
// writing.
std::string Saved(CSaveData& d) {
    CByteArchive ar;
    ar.StartWrite();
    ar.SerializeObject(d);
    return std::string(ar.Data().begin(), ar.Data().end());
}

// Goes through a real file, so LoadFile's own checks run as well. It writes savedata.dat by a
// relative name, so the caller needs a TempDir first.
CSaveData LoadBytes(const std::string& bytes) {
    test::WriteFile("savedata.dat", bytes);
    CSaveData d;
    d.LoadFile("savedata.dat");
    return d;
}

// Overwrites four bytes in place, lowest first, without a range check: at + 4 must not go past the
// end. The offsets used with it (18, 194, 400, 429) belong to the default save; a change of layout
// moves them.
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
    // The cut at 410 bytes comes after the drive at 400 to 403, so the loader can already have
    // read the 3 when the data runs out. The defaults must therefore also replace what was read
    // before the damage showed.
    Put32(withDrive, 400, 3);
    std::string nineRows = withDrive;
    Put32(nineRows, 18, 9);  // version column claims 9 rows
    std::string emptyA = withDrive.substr(5);
    // The length is given because a plain C string would end at the first zero byte. The four
    // zeros are a count of 0 in place of the five bytes removed: a count and its one element.
    emptyA = std::string("\0\0\0\0", 4) + emptyA;  // flags A with no element
    std::string hugeCount = withDrive;
    // A count of 2147483647 has to end in the defaults like the other cases, though far fewer
    // bytes follow it.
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
    // Without this check the zeros below would prove nothing, since a wrong offset would also
    // leave the drive at 0.
    ASSERT_EQ(LoadBytes(withDrive).m_nCDDrive, 3);  // the drive is where the loader reads it
    for (const Case& c : cases) {
        CSaveData d = LoadBytes(c.bytes);
        EXPECT_EQ(d.m_nCDDrive, 0) << c.name;
        EXPECT_EQ(Saved(d), good) << c.name;
    }
}

// An empty flags A in the test above drops the options too. Here only the ranking goes back: the
// score 5 becomes 100000 and "ABC" becomes "SOTIKA", while drive 4, order 1 and volume 3 stay.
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
    // The kit keeps its order between runs, so it is set to a known 0 first. A 2 that got through
    // would show, and so does the 1 of the second run.
    kit::SetMp3DecoderOrder(0);
    test::RunOptions o;
    o.maxFrames = 2;
    test::RunGame(o);
    EXPECT_EQ(kit::GetMp3DecoderOrder(), 0);
    // The 2 must survive in the file: a save that wrote back the kit's value would turn it into 0.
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
    // The temporary file has a fresh name each time: nothing but the save
    // itself may be left in the folder.
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename(), "savedata.dat");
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
// The text says that writing savedata.dat failed in CAppMain::Save. It is looked for in both the
// debug lines and ErrorLog.txt.
const char kSaveFailed[] = "CAppMain::Saveで、savedata.datの書き込みに失敗しました。";

struct RunRecord {
    std::vector<std::string> debug;
    std::vector<kit::HeadlessBackend::BoxCall> boxes;
};

// Two frames are enough, since what the callers look at is the load at the start and the save at
// the exit.
RunRecord RunBriefly() {
    RunRecord r;
    SetDebugObserver([&r](const std::string& line) { r.debug.push_back(line); });
    test::RunOptions o;
    o.maxFrames = 2;
    r.boxes = test::RunGame(o)->MessageBoxes();
    // The observer holds a reference to the local r, so it must be taken off before the function
    // returns.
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
    // The order of a directory listing is not fixed. Sorted, the plain savedata.dat.damaged comes
    // before any name that adds to it, so with two copies kept[1] is the later one.
    std::sort(names.begin(), names.end());
    return names;
}

// After "savedata.dat.damaged" a copy is named by the local time it was kept
// and, within one second, a count behind that (".2", ".3", ...). Plants
// copies under every name of this second and of the next `seconds`, up to the
// count `each`, so a keep made while the test runs finds them taken whenever
// the clock ticks; a run takes a few milliseconds.
void PlantTimedCopies(int seconds, int each, const std::string& bytes) {
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s <= seconds; ++s) {
        const std::time_t t = now + s;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        for (int n = 1; n <= each; ++n) {
            std::string name = std::string("savedata.dat.damaged.") + stamp;
            if (n > 1) name += "." + std::to_string(n);
            if (!test::FileExists(name)) test::WriteFile(name, bytes);  // a clock set back repeats a second
        }
    }
}

// The count a timed copy's name carries (1 for the bare time).
int CountInName(const std::string& name) {
    const std::string last = name.substr(name.rfind('.') + 1);
    return last.find('-') != std::string::npos ? 1 : std::atoi(last.c_str());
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
    // The file now holds the defaults written by the run before, which load without trouble, so
    // the count stays at 2.
    EXPECT_EQ(KeptCopies().size(), 2u);
}

// However many copies were kept before, even under every name of the very
// second it is kept in, the next damaged file is kept too and the game goes
// on saving.
TEST(SaveData, KeptCopiesNeverRunOut) {
    test::TempDir dir("sd-many");
    test::WriteMinimalData();
    test::WriteFile("savedata.dat.damaged", "earlier");
    PlantTimedCopies(30, 100, "earlier");
    for (int run = 0; run < 3; ++run) {
        const size_t before = KeptCopies().size();
        const std::string damaged = "damaged " + std::to_string(run);
        test::WriteFile("savedata.dat", damaged);
        RunRecord r = RunBriefly();
        EXPECT_TRUE(r.boxes.empty()) << run;
        EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData()) << run;
        const std::vector<std::string> kept = KeptCopies();
        ASSERT_EQ(kept.size(), before + 1) << run;
        std::vector<std::string> holding;
        for (const std::string& name : kept)
            if (test::ReadFile(name) == damaged) holding.push_back(name);
        ASSERT_EQ(holding.size(), 1u) << run;
        // Past every planted name of its second: the search went through them all.
        EXPECT_GT(CountInName(holding[0]), 100) << holding[0];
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
    // The first link leads to a real file, the second to nothing. Writing through the second would
    // create "nowhere", which is checked below.
    for (const char* target : {"secret", "nowhere"}) {
        SCOPED_TRACE(target);
        test::WriteFile("secret", secret);
        std::filesystem::remove("savedata.dat");
        // The second round needs the plain name free again, because readlink below looks only
        // there. Removing a link leaves its target alone.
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
        // readlink adds no ending zero; the zeroed buffer and the one byte held back supply it for
        // the comparison.
        ASSERT_GT(readlink("savedata.dat.damaged", link, sizeof link - 1), 0);
        EXPECT_STREQ(link, target);
        struct stat st {};
        // lstat looks at the name itself, whereas stat would follow a link and report its target
        // as a regular file.
        ASSERT_EQ(lstat("savedata.dat", &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
    }
}

// A link moved aside never takes the place of a copy kept before: the first
// copy and those kept under a time's name stay the same files, bytes and all.
TEST(SaveData, ALinkMovedAsideNeverReplacesAKeptCopy) {
    test::TempDir dir("sd-link-kept");
    test::WriteMinimalData();
    test::WriteFile("savedata.dat.damaged", "first copy");
    PlantTimedCopies(30, 2, "timed copy");
    ASSERT_EQ(symlink("secret", "savedata.dat"), 0);
    std::vector<std::pair<std::string, ino_t>> before;
    for (const std::string& name : KeptCopies()) {
        struct stat st {};
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        before.emplace_back(name, st.st_ino);
    }
    RunRecord r = RunBriefly();
    EXPECT_TRUE(r.boxes.empty());
    for (const auto& [name, inode] : before) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(lstat(name.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_ino, inode);
        EXPECT_EQ(test::ReadFile(name), name == "savedata.dat.damaged" ? "first copy" : "timed copy");
    }
    // The link itself is kept beside them, under a name of its own.
    std::vector<std::string> added;
    for (const std::string& name : KeptCopies())
        if (std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.first == name; }))
            added.push_back(name);
    ASSERT_EQ(added.size(), 1u);
    char link[64] = {};
    ASSERT_GT(readlink(added[0].c_str(), link, sizeof link - 1), 0) << added[0];
    EXPECT_STREQ(link, "secret");
    EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
}

// A save too large to be read is moved aside as it stands, and never onto a
// copy kept before.
TEST(SaveData, ASaveThatCannotBeReadIsMovedAsideUnread) {
    test::TempDir dir("sd-unread");
    test::WriteMinimalData();
    test::WriteFile("savedata.dat.damaged", "first copy");
    struct stat first {};
    ASSERT_EQ(lstat("savedata.dat.damaged", &first), 0);
    // Larger than any data file the game reads, and sparse: no disk is spent.
    test::WriteFile("savedata.dat", "");
    ASSERT_EQ(truncate("savedata.dat", static_cast<off_t>(CDataFile::kMaxSize) + 1), 0);
    struct stat big {};
    ASSERT_EQ(lstat("savedata.dat", &big), 0);
    RunRecord r = RunBriefly();
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_TRUE(AnyContains(r.debug, "savedata.datを読み込めなかったため"));
    struct stat st {};
    ASSERT_EQ(lstat("savedata.dat.damaged", &st), 0);
    EXPECT_EQ(st.st_ino, first.st_ino);
    EXPECT_EQ(test::ReadFile("savedata.dat.damaged"), "first copy");
    const std::vector<std::string> kept = KeptCopies();
    ASSERT_EQ(kept.size(), 2u);
    ASSERT_EQ(lstat(kept[1].c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, big.st_ino);  // the file itself, not a copy
    EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
}

// A FIFO or a folder at the save's name holds no bytes to lose: it is left
// where it is, not kept aside. The save then replaces the FIFO, and cannot
// replace the folder.
TEST(SaveData, AFifoOrAFolderAtTheSavesNameIsNotKeptAside) {
    test::TempDir dir("sd-special");
    test::WriteMinimalData();
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a FIFO");
        ASSERT_EQ(folder ? mkdir("savedata.dat", 0700) : mkfifo("savedata.dat", 0600), 0);
        RunRecord r = RunBriefly();
        EXPECT_TRUE(KeptCopies().empty());
        EXPECT_TRUE(AnyContains(r.debug, "savedata.datはファイルではないため読み込めませんでした"));
        struct stat st {};
        ASSERT_EQ(lstat("savedata.dat", &st), 0);
        EXPECT_EQ(S_ISDIR(st.st_mode), folder);
        EXPECT_EQ(r.boxes.size(), folder ? 1u : 0u);
        if (!folder) {
            EXPECT_EQ(test::ReadFile("savedata.dat"), test::DefaultSaveData());
        }
        std::filesystem::remove("savedata.dat");
    }
}

// Only a copy that truly cannot be written (here: larger than the files this
// process may write) stops the save.
TEST(SaveData, ADamagedFileThatCannotBeKeptAsideIsNotSavedOver) {
    test::TempDir dir("sd-unkept");
    test::WriteMinimalData();
    const std::string damaged(64 * 1024, 'd');
    // Written before the limit is lowered, because 64 KiB would not fit under the 16 KiB allowed
    // afterwards.
    test::WriteFile("savedata.dat", damaged);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the game can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RunRecord r = RunBriefly();
    // Limit and signal handler belong to the whole process, so both are put back before the
    // checks; an ASSERT between setting and restoring them could leave later tests with the small
    // limit.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(test::ReadFile("savedata.dat"), damaged);
    // A copy that was begun must not stay behind half written, or it would pass for the kept file.
    EXPECT_TRUE(KeptCopies().empty());
    EXPECT_TRUE(AnyContains(r.debug, kSaveFailed));
    EXPECT_TRUE(AnyContains(r.debug, "savedata.datは上書きしません"));
    EXPECT_EQ(r.boxes.size(), 1u);
}
