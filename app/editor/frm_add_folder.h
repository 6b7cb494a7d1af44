// The "Define Play Group" window: a title and the songs chosen through the
// open-file dialog make a play group; a title alone, with the song toolbar
// never used, makes a bold comment line. Either goes to the end of the schedule.
#pragma once

#include <memory>
#include <string>

#include "app/engine/schedule_item.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"

namespace campanor {

class FrmAddFolder : public forms::Form {
public:
    FrmAddFolder();

    forms::Label Label1{this, "Label1"};
    forms::Label Label2{this, "Label2"};
    forms::TextBox TxtTitle{this, "TxtTitle"};
    forms::ListView LVSongs{this, "LVSongs"};
    forms::Toolbar TBFolders{this, "TBFolders"};
    forms::Frame Frame1{this, "Frame1"};
    forms::CommandButton CmdAddFolder{this, "CmdAddFolder"};
    forms::CommandButton CmdCancel{this, "CmdCancel"};

    void Form_Activate() override { TxtTitle.SetFocus(); }
    // Runs the open-file dialog and adds every chosen file as a song.
    void AddFilesToLV();
    // Adds one file as a song: a row and a line among the new line's songs.
    void AddFileToFolder(const std::string& path);
    void TBFolders_ButtonClick(forms::ToolbarButton& button);
    void CmdAddFolder_Click();
    void CmdCancel_Click();

    // The line under construction (null once handed to the schedule).
    const ScheduleItem* Line() const { return line_.get(); }
    bool CommentMode() const { return commentMode_; }

private:
    std::unique_ptr<ScheduleItem> line_ = std::make_unique<ScheduleItem>();
    bool commentMode_ = true;
};

}  // namespace campanor
