// The kit's file layer: only regular files are read from names the data
// gives, saves never write through what lies at the temporary name, and the
// error log keeps a recurring failure to a few lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "CBGMLoader.h"
#include "CByteArchive.h"
#include "CDataFile.h"
#include "CErrorLog.h"
#include "CFastPlane.h"
#include "CPCMReaderFactory.h"
#include "CSound.h"
#include "CSpriteChara.h"
#include "CStreamSound.h"
#include "support/GameHarness.h"
#include "support/Helper.h"

namespace {
// A load that blocked in open() or read() would hang the suite for good; the
// alarm ends the process instead.
struct HangGuard {
    HangGuard() { alarm(30); }
    ~HangGuard() { alarm(0); }
};

// Files beside savedata.dat by the pattern of a save's temporary file.
int SaveTemporaries() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string name = e.path().filename();
        if (name.size() > 17 && name.rfind("savedata.dat.", 0) == 0 && name.compare(name.size() - 4, 4, ".new") == 0)
            ++n;
    }
    return n;
}

int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(DataFiles, AFifoADeviceOrAFolderFailsEveryLoaderAtOnce) {
    test::TempDir dir("files-special");
    kit::InstallHeadlessBackend();
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    test::WriteFile("bgm.txt", "fifo\nfolder\n/dev/zero\n");
    HangGuard guard;
    for (const char* name : {"fifo", "folder", "/dev/zero"}) {
        SCOPED_TRACE(name);
        CDataFile data;
        EXPECT_EQ(data.LoadFile(name), CDataFile::kNotAFile);
        EXPECT_FALSE(data.IsLoaded());
        CFastPlane plane;
        EXPECT_NE(plane.Load(name), 0);
        CSpriteChara sprite;
        EXPECT_NE(sprite.Load(name), 0);
        CSound sound;
        EXPECT_NE(sound.Load(name), 0);
        CPCMReaderFactory factory;
        CStreamSound stream;
        EXPECT_NE(stream.Open(name, factory), 0);
    }
    CBGMLoader bgm;
    ASSERT_EQ(bgm.LoadList("bgm.txt"), 0);
    EXPECT_EQ(bgm.LoadList("fifo"), CDataFile::kNotAFile);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bgm.PlayBGM(i), 1) << "entry " << i;

    test::WriteFile("plain", "a\r\nb");
    CDataFile data;
    ASSERT_EQ(data.LoadFile("plain"), CDataFile::kOk);
    EXPECT_EQ(data.Text(), "a\r\nb");
    EXPECT_EQ(data.LoadFile("missing"), CDataFile::kNotFound);
}

// The data may reach its files through links; the files the program keeps
// itself are never read through one.
TEST(DataFiles, OwnFilesAreNeverReadThroughALink) {
    test::TempDir dir("files-links");
    test::WriteFile("target", "secret");
    ASSERT_EQ(symlink("target", "link"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    CDataFile data;
    EXPECT_EQ(data.LoadFile("link"), CDataFile::kOk);
    EXPECT_EQ(data.LoadFile("link", kit::RegularFile::kNoLinks), CDataFile::kNotAFile);
    EXPECT_EQ(data.LoadFile("dangling", kit::RegularFile::kNoLinks), CDataFile::kNotAFile);
    EXPECT_EQ(data.LoadFile("target", kit::RegularFile::kNoLinks), CDataFile::kOk);
    CByteArchive ar;
    EXPECT_EQ(ar.Load("link"), CDataFile::kNotAFile);
    EXPECT_TRUE(ar.Data().empty());
}

TEST(ByteArchiveSave, NothingAtTheTemporaryNameIsWrittenThrough) {
    test::TempDir dir("files-save");
    CByteArchive ar;
    ar.StartWrite();
    int32_t v = 0x01020304;
    ar.Int(v);
    const std::string saved("\x04\x03\x02\x01", 4);
    struct Case {
        const char* what;
        void (*plant)();
    } cases[] = {
        {"a link to another file", [] { ASSERT_EQ(symlink("precious", "savedata.dat.new"), 0); }},
        {"a dangling link", [] { ASSERT_EQ(symlink("nowhere", "savedata.dat.new"), 0); }},
        {"a stale half-written save", [] { test::WriteFile("savedata.dat.new", "half"); }},
        // The save's own name (savedata.dat, demo.dat) as a link: replaced, not followed.
        {"a link at the file's own name", [] {
             ASSERT_EQ(unlink("savedata.dat"), 0);
             ASSERT_EQ(symlink("precious", "savedata.dat"), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink("savedata.dat.new");
        test::WriteFile("precious", "keep me");
        test::WriteFile("savedata.dat", "old");
        c.plant();
        ASSERT_EQ(ar.Save("savedata.dat"), 0);
        EXPECT_EQ(test::ReadFile("precious"), "keep me");
        struct stat st {};
        ASSERT_EQ(lstat("savedata.dat", &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(test::ReadFile("savedata.dat"), saved);
        EXPECT_EQ(SaveTemporaries(), 0);
        EXPECT_FALSE(test::FileExists("nowhere"));
    }
}

TEST(ByteArchiveSave, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    test::TempDir dir("files-save-fail");
    test::WriteFile("savedata.dat", "old");
    CByteArchive ar;
    ar.StartWrite();
    int32_t v = 7;
    ar.Int(v);
    // No descriptor left for the temporary file.
    rlimit kept {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &kept), 0);
    const int lowest = dup(0);
    ASSERT_GE(lowest, 0);
    close(lowest);
    rlimit none = kept;
    none.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    errno = 0;
    const int rc = ar.Save("savedata.dat");
    const int why = errno;
    setrlimit(RLIMIT_NOFILE, &kept);
    EXPECT_EQ(rc, CByteArchive::kSaveCreate);
    EXPECT_EQ(why, EMFILE);
    EXPECT_EQ(test::ReadFile("savedata.dat"), "old");
    // Where it cannot take the file's name, it leaves the name as it was and
    // nothing of its own beside it.
    ASSERT_EQ(unlink("savedata.dat"), 0);
    test::WriteFile("savedata.dat/inside", "old");
    errno = 0;
    EXPECT_EQ(ar.Save("savedata.dat"), CByteArchive::kSaveRename);
    EXPECT_NE(errno, 0);
    EXPECT_EQ(test::ReadFile("savedata.dat/inside"), "old");
    EXPECT_EQ(SaveTemporaries(), 0);
}

// Whatever anyone plants beside the file (a folder, a FIFO, a link, even
// under the pattern of the temporary names), the save and the replay record
// are written, and nothing planted is touched.
TEST(ByteArchiveSave, NothingPlantedBesideTheFileStopsASave) {
    test::TempDir dir("files-save-planted");
    HangGuard guard;
    CByteArchive ar;
    ar.StartWrite();
    int32_t v = 0x01020304;
    ar.Int(v);
    const std::string saved("\x04\x03\x02\x01", 4);
    test::WriteFile("precious", "keep me");
    for (const char* file : {"savedata.dat", "demo.dat"}) {
        SCOPED_TRACE(file);
        const std::string f = file;
        test::WriteFile(f + ".new/inside", "x");
        ASSERT_EQ(mkfifo((f + ".0000000000000000.new").c_str(), 0600), 0);
        ASSERT_EQ(symlink("precious", (f + ".ffffffffffffffff.new").c_str()), 0);
        test::WriteFile(f, "old");
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(ar.Save(f), 0) << round;
            EXPECT_EQ(test::ReadFile(f), saved);
        }
        EXPECT_EQ(test::ReadFile(f + ".new/inside"), "x");
        struct stat st {};
        EXPECT_EQ(lstat((f + ".0000000000000000.new").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_EQ(test::ReadFile("precious"), "keep me");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) entries += e.path() != "./precious";
    EXPECT_EQ(entries, 2 * 4);  // the file and the three planted names, for each
}

// A run that ended in the middle of a save leaves its temporary file; the
// next start removes those, and only those: plain files by the pattern of
// the file's own temporary names.
TEST(ByteArchiveSave, LeftoversOfInterruptedSavesGoAndNothingElse) {
    test::TempDir dir("files-save-leftovers");
    test::WriteFile("precious", "keep me");
    const char* const gone[] = {"savedata.dat.0123456789abcdef.new", "savedata.dat.fedcba9876543210.new"};
    const char* const kept[] = {
        "savedata.dat.new",                    // not a name a save gives
        "savedata.dat.0123456789ABCDEF.new",   // nor this
        "savedata.dat.0123456789abcde.new",    // nor this
        "savedata.dat.0123456789abcdef.new~",  // nor this
        "xsavedata.dat.0123456789abcdef.new",  // another file's
        "demo.dat.0123456789abcdef.new",       // another file's
    };
    for (const char* name : gone) test::WriteFile(name, "half");
    for (const char* name : kept) test::WriteFile(name, "half");
    ASSERT_EQ(symlink("precious", "savedata.dat.1111111111111111.new"), 0);
    test::WriteFile("savedata.dat.2222222222222222.new/inside", "x");
    EXPECT_EQ(CByteArchive::RemoveLeftovers("savedata.dat"), 2);
    for (const char* name : gone) EXPECT_FALSE(test::FileExists(name)) << name;
    for (const char* name : kept) EXPECT_EQ(test::ReadFile(name), "half") << name;
    char link[32] = {};
    EXPECT_GT(readlink("savedata.dat.1111111111111111.new", link, sizeof link - 1), 0);
    EXPECT_EQ(test::ReadFile("precious"), "keep me");
    EXPECT_EQ(test::ReadFile("savedata.dat.2222222222222222.new/inside"), "x");
    EXPECT_EQ(CByteArchive::RemoveLeftovers("demo.dat"), 1);
    EXPECT_FALSE(test::FileExists("demo.dat.0123456789abcdef.new"));
}

TEST(ErrorLog, ARepeatedLineIsWrittenOnceThenCountedAndEveryDistinctLineIsKept) {
    test::TempDir dir("files-log");
    for (int i = 0; i < 25; ++i) {
        CErrorLog::Write("sprite set 7 missing");
        if (i == 3) CErrorLog::Write("picture a.bmp missing");
        if (i % 12 == 0) CErrorLog::Write("picture b.bmp missing");
    }
    std::string log = test::ReadFile("ErrorLog.txt");
    EXPECT_EQ(CountLines(log, "sprite set 7 missing"), 2);  // the first, and the count at 10
    EXPECT_EQ(CountLines(log, "sprite set 7 missing （この実行で計10回）"), 1);
    EXPECT_EQ(CountLines(log, "picture a.bmp missing"), 1);
    EXPECT_EQ(CountLines(log, "picture b.bmp missing"), 1);

    CErrorLog::FlushRepeats();
    log = test::ReadFile("ErrorLog.txt");
    EXPECT_EQ(CountLines(log, "sprite set 7 missing （この実行で計25回）"), 1);
    EXPECT_EQ(CountLines(log, "picture b.bmp missing （この実行で計3回）"), 1);
    EXPECT_EQ(CountLines(log, "picture a.bmp missing"), 1);
    CErrorLog::FlushRepeats();
    EXPECT_EQ(test::ReadFile("ErrorLog.txt"), log);

    // Another folder's log is another log: its first line is written again.
    test::TempDir other("files-log-other");
    CErrorLog::Write("sprite set 7 missing");
    EXPECT_EQ(CountLines(test::ReadFile("ErrorLog.txt"), "sprite set 7 missing"), 1);
}

// The count a repeated line has reached is written once more as the program
// ends, so the log shows how often it came, not only the last power of ten.
TEST(ErrorLog, TheFinalCountIsWrittenAsTheProgramEnds) {
    if (const char* folder = test::ChildArgument()) {
        ASSERT_EQ(chdir(folder), 0);
        for (int i = 0; i < 25; ++i) CErrorLog::Write("sprite set 7 missing");
        return;  // the count goes out as this process ends
    }
    test::TempDir dir("files-log-exit");
    ASSERT_EQ(test::RunThisTestApart(dir.Path()), 0);
    const std::string log = test::ReadFile("ErrorLog.txt");
    EXPECT_EQ(CountLines(log, "sprite set 7 missing （この実行で計10回）"), 1) << log;
    EXPECT_EQ(CountLines(log, "sprite set 7 missing （この実行で計25回）"), 1) << log;
}

// A link (or a FIFO) planted as the log is never written through: the lines
// go to standard error, and the game does not wait on a FIFO that nobody
// reads. One that somebody reads opens at once: only the check of what was
// opened then keeps the lines from its reader.
TEST(ErrorLog, ALinkOrAFifoAtTheLogsNameIsNotWrittenThrough) {
    test::TempDir dir("files-log-link");
    HangGuard guard;
    test::WriteFile("victim", "untouched");
    static int reader = -1;
    struct Case {
        const char* what;
        void (*plant)();
    } cases[] = {
        {"a link to a file", [] { ASSERT_EQ(symlink("victim", "ErrorLog.txt"), 0); }},
        {"a dangling link", [] { ASSERT_EQ(symlink("created", "ErrorLog.txt"), 0); }},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("ErrorLog.txt", 0600), 0); }},
        {"a FIFO with a reader",
         [] {
             ASSERT_EQ(mkfifo("ErrorLog.txt", 0600), 0);
             reader = open("ErrorLog.txt", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             ASSERT_GE(reader, 0);
         }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink("ErrorLog.txt");
        c.plant();
        const std::string line = std::string("planted log ") + std::to_string(i++);
        testing::internal::CaptureStderr();
        CErrorLog::Write(line);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(" : " + line + "\n"), std::string::npos) << err;
        EXPECT_EQ(test::ReadFile("victim"), "untouched");
        EXPECT_FALSE(test::FileExists("created"));
        if (reader >= 0) {
            char got[256];
            const ssize_t n = read(reader, got, sizeof got);
            EXPECT_LE(n, 0) << std::string(got, n > 0 ? static_cast<size_t>(n) : 0);
            close(reader);
            reader = -1;
        }
    }
}

// A hard link planted as the log is another file's second name: it is not
// written either, until that file has only the one name again.
TEST(ErrorLog, AHardLinkAtTheLogsNameIsNotWrittenThrough) {
    test::TempDir dir("files-log-hardlink");
    test::WriteFile("other", "untouched");
    ASSERT_EQ(link("other", "ErrorLog.txt"), 0);
    testing::internal::CaptureStderr();
    CErrorLog::Write("hard-linked log");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(" : hard-linked log\n"), std::string::npos) << err;
    EXPECT_EQ(test::ReadFile("other"), "untouched");
    ASSERT_EQ(unlink("other"), 0);
    CErrorLog::Write("the log's own again");
    EXPECT_NE(test::ReadFile("ErrorLog.txt").find(" : the log's own again\n"), std::string::npos);
}
