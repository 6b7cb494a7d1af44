/*
 * Tests the program's weekly log window: how week numbers come from the virtual clock, which old
 * week file InitLogging deletes, how Trace formats records in the file and in the window, layout
 * on resize, and behaviour when the log cannot be opened. Each test drives the same FrmLog through
 * Window(). InitLogging comes before Trace or DisplayLogInWindow, and EndLogging closes the file
 * before a case runs again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/engine/tests/campanor_fixture.h"

namespace {

using namespace campanor;
using campanor_test::CampanorTest;
using campanor_test::Local;
using campanor_test::ReadFile;
namespace fs = std::filesystem;

class Log : public CampanorTest {
protected:
    // Forms::Get returns the same FrmLog on each call, so one test's calls all share one window
    // and one open log.
    FrmLog& Window() { return forms::Forms::Get<FrmLog>(); }
};

TEST_F(Log, WeekNumbers) {
    struct Case {
        int month, day;
        long week;
    } cases[] = {{1, 1, 1}, {1, 6, 1}, {1, 7, 2}, {1, 28, 5}, {2, 1, 5}, {12, 27, 48}, {12, 28, 49}, {12, 31, 49}};
    for (const auto& c : cases) {
        SetNow(Local(2024, c.month, c.day, 10, 0, 0));
        EXPECT_EQ(FrmLog::WeekInYear(), c.week) << c.month << "/" << c.day;
    }
}

TEST_F(Log, OpeningDeletesTheFileFourteenWeeksBack) {
    struct Case {
        int month, day;
        long deleted;
    } cases[] = {{4, 7, 14 + 35}, {1, 1, 36}, {4, 14, 1}, {12, 28, 35}};
    for (const auto& c : cases) {
        SetNow(Local(2024, c.month, c.day, 10, 0, 0));
        fs::create_directories(folder_ / "log");
        // All 49 files are written again for every case, restoring the file that the previous case
        // deleted.
        for (long w = 1; w <= 49; ++w) std::ofstream(FrmLog::LogFilePath(w)) << "old\r\n";
        Window().InitLogging();
        for (long w = 1; w <= 49; ++w)
            EXPECT_EQ(fs::exists(FrmLog::LogFilePath(w)), w != c.deleted) << c.month << "/" << c.day << " week " << w;
        Window().EndLogging();
    }
}

TEST_F(Log, RecordsBlanksAndSeparators) {
    Window().InitLogging();
    // A single space and "-" are written without a stamp (a blank line, and a separator between
    // blank lines), while "--" and two spaces are stamped as text; a carriage return and a line
    // feed each become a space.
    for (const char* text : {"Application started", " ", "-", "--", "  ", "two\r\nlines\nhere"}) Window().Trace(text);
    SetNow(Local(2024, 3, 5, 0, 0, 0));
    Window().Trace("midnight");
    // Every record lands in the week-9 file, including the one at midnight on 3/5, which is
    // stamped with the date alone.
    EXPECT_EQ(ReadFile(FrmLog::LogFilePath(9)),
              "3/4/2024 12:00:00 PM: Application started\r\n"
              " \r\n"
              " \r\n----------------------------------\r\n \r\n"
              "3/4/2024 12:00:00 PM: --\r\n"
              "3/4/2024 12:00:00 PM:   \r\n"
              "3/4/2024 12:00:00 PM: two  lines here\r\n"
              "3/5/2024: midnight\r\n");
}

TEST_F(Log, TheWindowShowsTheWeekAgainAtEachAskAndEveryNewRecord) {
    Window().InitLogging();
    Window().Trace("first");
    Window().Trace("-");  // written while the window is closed: file only
    EXPECT_EQ(Window().TxtLog.Text(), "");
    Window().Show();
    Window().DisplayLogInWindow();
    // The window shows the week's file with a leading line break and no line break after the last
    // record.
    const std::string week = "\r\n3/4/2024 12:00:00 PM: first\r\n \r\n----------------------------------\r\n ";
    EXPECT_EQ(Window().TxtLog.Text(), week);
    Window().DisplayLogInWindow();  // asked for again: the week again, below
    std::string shown = Window().TxtLog.Text();
    EXPECT_EQ(shown, week + week);
    Window().Trace("-");
    Window().Trace("second");
    // While the window is open, "-" adds a shorter separator to it, and each record starts on a
    // new line.
    EXPECT_EQ(Window().TxtLog.Text(), shown + "\r\n\r\n--------------\r\n" + "\r\n3/4/2024 12:00:00 PM: second");
    EXPECT_TRUE(Window().IsOpen());
    std::string file = ReadFile(FrmLog::LogFilePath(9));
    ASSERT_NE(file.find("first"), std::string::npos);
    // "first" appears once in the file, so showing the log twice did not write it again.
    EXPECT_EQ(file.find("first"), file.rfind("first"));
}

TEST_F(Log, ALogThatCannotBeOpenedCrashesNoCaller) {
    fs::remove_all(folder_);
    // A plain file where the folder should be, so the log cannot be created.
    std::ofstream(folder_.string()) << "a file where the folder should be";
    Window().InitLogging();
    EXPECT_FALSE(Window().IsOpen());
    EXPECT_NO_THROW(Window().Trace("nowhere to go"));
    EXPECT_NO_THROW(Window().DisplayLogInWindow());
    Window().EndLogging();
    // The folder is put back for the fixture's teardown.
    fs::remove(folder_);
    fs::create_directories(folder_);
}

TEST_F(Log, LayoutOnResize) {
    Window().Move(0, 0, 7515, 6990);
    // For a 7515 by 6990 form, the text box sits 100 from the left, 470 from the top, and fills
    // the rest of the width.
    Window().Form_Resize();
    EXPECT_EQ(Window().TxtLog.Left(), 100);
    EXPECT_EQ(Window().TxtLog.Top(), 60 + 360 + 50);
    EXPECT_EQ(Window().TxtLog.Width(), Window().ScaleWidth() - 100);
}

}  // namespace
