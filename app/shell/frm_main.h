// The main window: the schedule list and its detail pane, the status bar, the
// player toolbar, the CD and recorder lists, the hosted devices and the two
// schedule timers. Its handlers live beside the parts of the program they
// belong to (engine/, editor/); the frame, the menus, the layout and the
// start-up come with the window frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/devices.h"
#include "app/engine/schedule_item.h"
#include "app/shell/window_timer.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"

namespace campanor {

// Module-level state of the main program shared by its windows.
extern int32_t g_secondsSinceSave;   // the autosave counter, in 1-s ticks
extern std::string g_playingTitle;   // title of the file last handed to the Player
extern std::string g_remoteNumber;   // digits keyed on the remote so far
extern int32_t g_rippingTrackIndex;  // the LVCD row being ripped; 0 when none

// The devices the main window hosts; any may be absent (a call on an absent
// device raises "Object variable or With block variable not set").
struct Devices {
    std::shared_ptr<PlayerProxy> player;
    std::shared_ptr<PlayerProxy> playerPreview;
    std::shared_ptr<SoundCardProxy> soundCard;
    std::shared_ptr<NocturoProxy> nocturo;
    std::shared_ptr<SpindelProxy> spindel;
    std::shared_ptr<RecorderProxy> recorder;
    std::shared_ptr<ConverterProxy> converter;
};

class FrmMain : public forms::Form {
public:
    FrmMain();
    ~FrmMain() override;

    // Hosts the devices and routes their events to this window's handlers.
    void AttachDevices(Devices devices);
    PlayerProxy& Player();
    SoundCardProxy& SoundCard();
    NocturoProxy& Nocturo();
    SpindelProxy& Spindel();
    RecorderProxy& Recorder();
    ConverterProxy& Converter();

    // --- Controls ---------------------------------------------------------
    forms::ListView LVFiles{this, "LVFiles"};
    forms::StatusBar StatusBar{this, "StatusBar"};
    forms::Toolbar TbPlayer{this, "TbPlayer"};
    forms::ProgressBar ProgressSave{this, "ProgressSave"};
    forms::ListView LVCD{this, "LVCD"};
    forms::ListView LVRecordings{this, "LVRecordings"};
    // Detail pane.
    forms::Label LabelFileTitle{this, "LabelFileTitle"};
    forms::ComboBox SeasonStart{this, "SeasonStart"};
    forms::TextBox SeasonDayStart{this, "SeasonDayStart"};
    forms::ComboBox SeasonEnd{this, "SeasonEnd"};
    forms::TextBox SeasonDayEnd{this, "SeasonDayEnd"};
    forms::DTPicker DTPickerStart{this, "DTPickerStart"};
    forms::DTPicker DTPickerEnd{this, "DTPickerEnd"};
    forms::Slider SliderVolume{this, "SliderVolume"};
    forms::TextBox TxtDuration{this, "TxtDuration"};
    std::vector<std::unique_ptr<forms::TextBox>> TextTime;   // boxes 1..12 at [0..11]
    std::vector<std::unique_ptr<forms::CheckBox>> CheckDay;  // Monday..Sunday at [0..6]
    forms::CheckBox CheckInside{this, "CheckInside"};
    forms::CheckBox CheckOutside{this, "CheckOutside"};
    forms::TextBox TextPlayCount{this, "TextPlayCount"};
    forms::TextBox TxtRemoteNo{this, "TxtRemoteNo"};
    // Menus these parts use.
    forms::Menu& mnuStopScheduler;
    forms::Menu& mnuRemote;

    // The two schedule timers, running from load to unload.
    forms::Timer TimerScheduleRough{this, "TimerScheduleRough"};
    forms::Timer TimerSec{this, "TimerSec"};

    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    // The scheduler switch (menu "Scheduler Enabled", kept in settings.xml).
    bool SchedulerEnabled() const;
    void SetSchedulerEnabled(bool on);

    // --- Row lookup -------------------------------------------------------
    int16_t GetScheduleIndex(int16_t iLVIndex);
    int16_t GetScheduleSubIndex(int16_t iLVIndex);
    ScheduleItem& GetItem(int16_t iLVIndex);

    // --- Schedule list ----------------------------------------------------
    // Inserts the line (a new one with the defaults when `item` is null) after
    // schedule position iInsertAfterIndex and its row after row iInsertAfterIndexLV;
    // the schedule owns the line from then on.
    ScheduleItem& AddFile(const std::string& strPath, std::unique_ptr<ScheduleItem> item,
                          int16_t iInsertAfterIndex, int16_t iInsertAfterIndexLV, bool bExpandFolder);
    void RemoveItem(int16_t iIndexLV);
    void RemoveAllSelected();
    void AddSubItemsOfLVItem(int16_t iIndexLVItem, bool bScanForDuration);
    void RemoveSubItemsOfLVItem(int16_t iIndexLVItem, int32_t iIndent);
    int16_t GetSelectedCount();
    void EnableDisableDurationTextField();
    void LVFiles_MouseDown(int button, int shift, int x, int y);
    void LVFiles_MouseUp(int button, int shift, int x, int y);
    void LVFiles_ItemClick(forms::ListItem& item);
    void LVFiles_DblClick();
    void LVFiles_KeyDown(int16_t& keyCode, int shift);
    void LVFiles_KeyUp();
    // The pane's date picker shows the date of the season chosen beside it.
    void UpdateSeasonStartDate();
    void UpdateSeasonEndDate();
    // --- Detail pane (editor/detail_pane.cpp, editor/play_times.cpp) -----
    // Shows line n (or its song m) in the pane, enabling what its kind may edit.
    void ShowSelectedItemSchedule(int16_t n, int16_t m);
    // Shows the season fields and dates of a line (the 2-s refresh).
    void ShowSeasonFields(const ScheduleItem& item);
    void CheckDay_Validate(int index, bool& cancel);
    void CheckInside_Click();
    void CheckOutside_Click();
    void ApplyVolumeFromSelectedItem();
    void SliderVolume_Scroll();
    void DTPickerStart_Change();
    void DTPickerEnd_Change();
    void SeasonStart_Click();
    void SeasonEnd_Click();
    void SeasonDayStart_Change();
    void SeasonDayEnd_Change();
    void TextPlayCount_Change();
    void TxtRemoteNo_Change();
    void TxtDuration_KeyPress(int16_t& keyAscii);
    void TxtDuration_LostFocus();
    // Play-time box 1..12.
    void TextTime_KeyPress(int box, int16_t& keyAscii);
    void TextTime_LostFocus(int box);

    // --- Line commands (editor/line_commands.cpp) ---------------------------
    void AddFilesFromExplorer(int16_t iItemLVIndex, int16_t iItemFolderIndex);
    void AddSubItemToItemFromPath(int16_t iItemIndexLV, int16_t iItemIndex, const std::string& strPath);
    ScheduleItem& AddSubItemToItemFromItem(std::unique_ptr<ScheduleItem> item, int16_t iParentItemIndex,
                                           int16_t iLVParentIndex, int16_t iInsertAfterIndex);
    void ChangeItemPosition(int16_t IndexCurrentLV, int16_t IndexNewLV);
    static std::unique_ptr<ScheduleItem> CopyItem(const ScheduleItem& item);
    void AddSeasonLine();
    void DefineGroup();
    void mnuAddFiles_Click();
    void mnuRemove_Click();
    void mnuPlay_Click();
    void mnuRemovePopop_Click();
    void mnuMoveUp_Click();
    void mnuMoveDown_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuRename_Click();

    // --- Preview in the open-file dialog (editor/open_file_dialog.cpp) ------
    PlayerProxy& PlayerPreview();
    // The panel the open-file dialog borrows for the preview buttons.
    forms::Control* PreviewPanel();
    void CmdPreviewPlay_Click();
    void CmdPreviewPause_Click();
    void CmdPreviewStop_Click();
    void PlayerPreview_PlaybackError(int32_t code);

    // --- Playback ---------------------------------------------------------
    void PlayItemInPlayer(int16_t iIndex, int16_t iSubIndex);
    void PlaySelected();
    void StopPlayback();
    void AddItemsToFolderPlaylist(ScheduleItem& item);
    void UpdateItemDuration(ScheduleItem& item, double dNewDuration);
    void Trace(const std::string& strText, const std::string& strParam = {});
    void Player_PlaybackError(int32_t code);
    void Player_DurationRetrieved(const std::string& path, int32_t n, int32_t m, double duration);
    void Player_PlaybackStopped();
    void Player_FileRequested();
    void TbPlayer_ButtonClick(forms::ToolbarButton& button);

    std::vector<ScheduleItem*> m_folderPlaylist;
    ScheduleItem* m_folderItem = nullptr;
    double m_folderPlayedDuration = 0;

    // --- Timers -----------------------------------------------------------
    void TimerScheduleRough_Timer();
    void TimerSec_Timer();

    // --- Remote control ---------------------------------------------------
    void RemoteCtrlKeyPress(const std::string& strKey);
    void AddFilesToScheduleThatMatchRemoteNo();
    void ListenOnSerialPort();
    void Nocturo_MessageReceived(const std::string& message, int32_t value);
    void Nocturo_Listed(const std::string& identifier, bool available, int32_t listableId);
    void Nocturo_Error(const std::string& errorMsg);
    void SoundCard_VolumeChanged();
    void mnuRemote_Click();

private:
    // Routes the detail pane's control events to their handlers.
    void WireDetailPane();
    // Takes a line or song that leaves the schedule out of the group being played.
    void ForgetPlayedItem(const ScheduleItem& item);
    // Sets the volume override from the played item, when it applies.
    void ApplyVolumeOverride(const ScheduleItem& source);
    // Re-tags rows first..last as "Index:" (n + delta) "\" m.
    void RetagRows(int first, int last, int delta);
    void CollapseListItem(int item, int level);
    // Fills a line's row: title, tag, length (or asks the Player), icon, bold,
    // and its songs shown or marked collapsed.
    void ShowLineRow(forms::ListItem& row, ScheduleItem& line, long position, bool bExpandFolder);
    // Calls fn(row, item) for each selected row, first to last (the row count
    // taken once).
    void ForEachSelectedRow(const std::function<void(int row, ScheduleItem& item)>& fn);
    // Whether the Player plays or is paused (false without a Player).
    bool PlayerBusy();
    void EnterPlayTime(int box);
    void ApplyDuration();
    void MoveSelected(int direction);
    void CollapseAllGroups();

    // Set while the program fills the pane: the edit handlers then leave the
    // selected rows alone, so showing a line never edits another.
    bool m_fillingPane = false;

    Devices devices_;
};

// The main window (created hidden on first use).
FrmMain& Main();

// The diagnostics window: the developers' trace of group playback.
class FrmDiagnostics : public forms::Form {
public:
    FrmDiagnostics();
    forms::Label LabelInfo{this, "LabelInfo"};
    forms::Frame FramePlayback{this, "FramePlayback"};
    forms::Label LabTrace{&FramePlayback, "LabTrace"};
    forms::TextBox TextTrace{&FramePlayback, "TextTrace"};
};

}  // namespace campanor
