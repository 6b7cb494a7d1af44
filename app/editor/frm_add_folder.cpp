/*
 * Builds the "Define Play Group" window and holds one line under construction in line_, whose
 * songs match the rows of LVSongs by position. The toolbar adds chosen files to both or removes
 * one from both, and any toolbar click turns comment mode off. "Add Folder" checks the title and
 * the schedule's room, fills the line as a group or as a comment, hands it to the main form and
 * unloads this window.
 */
#include "app/editor/frm_add_folder.h"

#include "app/editor/new_line.h"
#include "app/editor/open_file_dialog.h"
#include "app/shell/frm_main.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/ui.h"
#include "platform/oa/date.h"

namespace campanor {

namespace {

constexpr double kCommentDate = 36892;     // 2001-01-01

}  // namespace

FrmAddFolder::FrmAddFolder() : Form("FrmAddFolder") {
    SetCaption("Define Play Group");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    SetStartUp(forms::StartUpPosition::CenterOwner);
    SetClientSize(6360, 5160);
    Label1.Move(120, 120, 6120, 1020);
    Label1.SetCaption(
        "A seasonal play goup is a collection of songs that you can schedule to play at a particular time, or in a "
        "particular season.  All the files you add will appear under one group, and this group can be scheduled to "
        "play like every other file.  Entering a group name without adding song files creates a comment line.");
    Label2.Move(120, 1260, 1200, 255);
    Label2.SetCaption("Group Title:");
    TxtTitle.Move(1440, 1230, 4800, 315);
    LVSongs.Move(120, 1680, 6120, 2400);
    LVSongs.AddColumn("Filename", 5800);
    TBFolders.Move(120, 4140, 6120, 390);
    TBFolders.AddButton("add", "Add File...");
    TBFolders.AddButton("remove", "Remove");
    Frame1.Move(120, 4560, 6120, 30);
    CmdAddFolder.Move(3720, 4680, 1215, 375);
    CmdAddFolder.SetCaption("Add Folder");
    CmdAddFolder.SetDefault(true);
    CmdCancel.Move(5025, 4680, 1215, 375);
    CmdCancel.SetCaption("Cancel");
    CmdCancel.SetCancel(true);
    TBFolders.ButtonClick = [this](forms::ToolbarButton& b) { TBFolders_ButtonClick(b); };
    CmdAddFolder.Click = [this] { CmdAddFolder_Click(); };
    CmdCancel.Click = [this] { CmdCancel_Click(); };
}

void FrmAddFolder::AddFilesToLV() {
    auto chosen = ChooseSoundFiles(*this, Main().PreviewPanel());
    // If the dialog gives nothing, or the group lacks room for every chosen file, none of them are
    // added.
    if (!chosen || !FrmMain::GroupHasRoomFor(*line_, static_cast<long>(chosen->size()))) return;
    for (const auto& path : *chosen) AddFileToFolder(path);
}

void FrmAddFolder::AddFileToFolder(const std::string& path) {
    LVSongs.Add(0, {}, GetFileTitle(path));
    line_->AddSubItem(campanor::NewLine(path));
}

void FrmAddFolder::TBFolders_ButtonClick(forms::ToolbarButton& button) {
    // Even a "Remove" with nothing selected leaves comment mode, so a title with no songs then
    // makes an empty group.
    commentMode_ = false;
    if (button.Index() == 1) {
        AddFilesToLV();
        return;
    }
    // Only the first selected row is removed. The song at the same 1-based index goes with it,
    // which keeps rows and songs aligned.
    for (int i = 1; i <= LVSongs.Count(); ++i) {
        if (!LVSongs.Item(i).Selected()) continue;
        line_->RemoveSubItem(static_cast<int16_t>(i));
        LVSongs.Remove(i);
        return;
    }
}

void FrmAddFolder::CmdAddFolder_Click() {
    std::string title = TxtTitle.Text();
    // An empty title or one with a backslash shows a message and keeps the window open.
    if (!TitleAccepted(title)) return;
    if (!FrmMain::ScheduleHasRoomFor(1)) return;
    ScheduleItem& line = *line_;
    bool group = !commentMode_;
    if (group) {
        line.Filepath = kFolderPrefix + title;
        line.StartDate = oa::Today().Value();
        line.EndDate = kDefaultEndDate;
    } else {
        // A comment title is made bold in both the box and the stored path.
        TxtTitle.SetText("<b>" + title);
        line.Filepath = std::string(kCommentPrefix) + "<b>" + title;
        line.StartDate = kCommentDate;
        line.EndDate = kCommentDate;
    }
    line.IsFolder = group;
    // A group has every weekday ticked; a comment has none.
    for (int16_t d = 0; d < 7; ++d) line.SetDayChecked(d, group);
    line.Volume = 100;
    for (int k = 1; k <= 12; ++k) line.Slot(k) = 0;
    line.StartTimeValid = false;
    line.PlayCount = 1;
    line.SeasonStart = line.SeasonDayStart = line.SeasonEnd = line.SeasonDayEnd = "";
    line.OutsideSpeaker = g_settings.OutsideSpeakerEnabledAsDefault;
    line.InsideSpeaker = g_settings.InsideSpeakerEnabledAsDefault;
    FrmMain& main = Main();
    // The path is copied first because the form gives up the line when line_ is moved; Line() is
    // then null.
    std::string path = line.Filepath;
    main.AddFile(path, std::move(line_), static_cast<int16_t>(g_playlist.Count()),
                 main.LVFiles.Count(), true);
    // The window is unloaded only after the line has been handed over.
    forms::Forms::Unload<FrmAddFolder>();
}

bool TitleAccepted(const std::string& title) {
    if (!title.empty() && title.find('\\') == std::string::npos) return true;
    forms::MsgBox("Please enter a title for the folder", forms::vbOKOnly | forms::vbExclamation);
    return false;
}

void FrmAddFolder::CmdCancel_Click() { forms::Forms::Unload<FrmAddFolder>(); }

}  // namespace campanor
