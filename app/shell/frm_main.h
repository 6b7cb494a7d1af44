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
#include <string_view>
#include <vector>

#include "app/engine/devices.h"
#include "app/engine/schedule_item.h"
#include "app/media/media_state.h"
#include "app/shell/formatted_label.h"
#include "app/shell/tray_icon.h"
#include "app/shell/window_timer.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/listview.h"
#include "platform/forms/timer.h"
#include "platform/sys/status.h"

namespace campanor {

// Module-level state of the main program shared by its windows.
extern int32_t g_secondsSinceSave;   // the autosave counter, in 1-s ticks
extern std::string g_playingTitle;   // title of the file last handed to the Player
extern std::string g_remoteNumber;   // digits keyed on the remote so far
extern int32_t g_rippingTrackIndex;  // the LVCD row being ripped; 0 when none
// The marquee: the notice with 100 leading spaces, and the position of the
// pass (0 when idle).
extern std::string g_marqueeText;
extern int16_t g_marqueePos;
// The notice that scrolls through the Scheduler view.
extern const char* const kMarqueeNotice;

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
    // The same devices where an absent one only skips a step: nullptr when the
    // window hosts none, after one log line per run saying what cannot be done.
    PlayerProxy* PlayerIfPresent();
    SoundCardProxy* SoundCardIfPresent();
    NocturoProxy* NocturoIfPresent();
    SpindelProxy* SpindelIfPresent();
    RecorderProxy* RecorderIfPresent();
    ConverterProxy* ConverterIfPresent();
    // The hosted devices as they are; any may be null (absent).
    const Devices& HostedDevices() const { return devices_; }

    // --- Controls ---------------------------------------------------------
    // Image lists: the main toolbar's, and the one the list rows and the
    // views' toolbars share.
    forms::ImageList ImageListTB{16, 16};
    forms::ImageList ImageListPlayer{16, 16};

    // The frame: main toolbar, rule, the three views, status bar, save bar.
    forms::Toolbar TbMain{this, "TbMain"};
    forms::Frame FrameSep{this, "FrameSep"};
    forms::Frame FrameSchedule{this, "FrameSchedule"};
    forms::Frame FrameSpindel{this, "FrameSpindel"};
    forms::Frame FrameSoundRecord{this, "FrameSoundRecord"};
    forms::StatusBar StatusBar{this, "StatusBar"};
    forms::ProgressBar ProgressSave{this, "ProgressSave"};
    // The marquee's 200-ms timer.
    forms::Timer Timer1{this, "Timer1"};

    // Scheduler view.
    forms::ListView LVFiles{&FrameSchedule, "LVFiles"};
    forms::TabStrip SSTabSchedule{&FrameSchedule, "SSTabSchedule"};
    forms::Toolbar TbPlayer{&FrameSchedule, "TbPlayer"};
    forms::Toolbar TbMove{&FrameSchedule, "TbMove"};
    forms::Toolbar TbSchedule{&FrameSchedule, "TbSchedule"};
    forms::CheckBox CheckSchedule{&FrameSchedule, "CheckSchedule"};
    // Detail pane.
    forms::Label LabelFileTitle{&SSTabSchedule, "LabelFileTitle"};
    forms::Frame Frame2{&SSTabSchedule, "Frame2"};
    std::vector<std::unique_ptr<forms::CheckBox>> CheckDay;  // Monday..Sunday at [0..6], in Frame2
    forms::Frame Frame13{&SSTabSchedule, "Frame13"};
    forms::DTPicker DTPickerStart{&Frame13, "DTPickerStart"};
    forms::DTPicker DTPickerEnd{&Frame13, "DTPickerEnd"};
    forms::ComboBox SeasonStart{&Frame13, "SeasonStart"};
    forms::TextBox SeasonDayStart{&Frame13, "SeasonDayStart"};
    forms::ComboBox SeasonEnd{&Frame13, "SeasonEnd"};
    forms::TextBox SeasonDayEnd{&Frame13, "SeasonDayEnd"};
    std::vector<std::unique_ptr<forms::TextBox>> TextTime;  // boxes 1..12 at [0..11], in Frame13
    forms::Slider SliderVolume{&Frame13, "SliderVolume"};
    forms::TextBox TextPlayCount{&Frame13, "TextPlayCount"};
    forms::CheckBox CheckInside{&Frame13, "CheckInside"};
    forms::CheckBox CheckOutside{&Frame13, "CheckOutside"};
    forms::TextBox TxtRemoteNo{&Frame13, "TxtRemoteNo"};
    forms::TextBox TxtDuration{&Frame13, "TxtDuration"};
    // The fixed texts of Frame13, in the order the pane lays them out.
    std::vector<std::unique_ptr<forms::Label>> PaneLabels;
    UcFormattedLabel ucFormattedLabel{&SSTabSchedule, "ucFormattedLabel"};
    forms::Label Label27{&SSTabSchedule, "Label27"};
    // The notification-area icon.
    campanor::TrayIcon TrayIcon{&SSTabSchedule, "TrayIcon"};

    // CD Reader view.
    forms::ListView LVCD{&FrameSpindel, "LVCD"};
    forms::Frame FrameDrive{&FrameSpindel, "FrameDrive"};
    forms::ComboBox ComboDrives{&FrameDrive, "ComboDrives"};
    forms::Frame FrameID3{&FrameSpindel, "FrameID3"};
    forms::Label LabelTitle{&FrameID3, "LabelTitle"};
    forms::TextBox TextTitle{&FrameID3, "TextTitle"};
    forms::Label LabelArtist{&FrameID3, "LabelArtist"};
    forms::TextBox TextArtist{&FrameID3, "TextArtist"};
    forms::Label LabelAlbum{&FrameID3, "LabelAlbum"};
    forms::TextBox TextAlbum{&FrameID3, "TextAlbum"};
    forms::Label LabelGenre{&FrameID3, "LabelGenre"};
    forms::ComboBox ComboGenre{&FrameID3, "ComboGenre"};
    UcFormattedLabel LabelSpindelHelp{&FrameSpindel, "LabelSpindelHelp"};
    forms::Toolbar TBPlayCD{&FrameSpindel, "TBPlayCD"};
    forms::Toolbar TBRipper{&FrameSpindel, "TBRipper"};

    // Sound Recorder view.
    forms::ListView LVRecordings{&FrameSoundRecord, "LVRecordings"};
    forms::Frame FrameRec{&FrameSoundRecord, "FrameRec"};
    forms::CommandButton CommandRecord{&FrameRec, "CommandRecord"};
    forms::CommandButton CommandStopRecord{&FrameRec, "CommandStopRecord"};
    forms::Frame FramePrefs{&FrameSoundRecord, "FramePrefs"};
    forms::Label LabelTitleRec{&FramePrefs, "LabelTitleRec"};
    forms::TextBox TxtTitleRec{&FramePrefs, "TxtTitleRec"};
    forms::Label LabelArtistRec{&FramePrefs, "LabelArtistRec"};
    forms::TextBox TxtArtistRec{&FramePrefs, "TxtArtistRec"};
    forms::Label LabelAlbumRec{&FramePrefs, "LabelAlbumRec"};
    forms::TextBox TxtAlbumRec{&FramePrefs, "TxtAlbumRec"};
    forms::Label LabelGenreRec{&FramePrefs, "LabelGenreRec"};
    forms::ComboBox ComboGenreRec{&FramePrefs, "ComboGenreRec"};
    forms::Toolbar TBRecorder{&FrameSoundRecord, "TBRecorder"};

    // The rules above the views' bottom toolbars: 0 Sound Recorder, 1 Scheduler, 2 CD Reader.
    forms::Frame& FrameBottomSep(int index);

    // --- Menus ------------------------------------------------------------
    forms::Menu& mnuFile = MenuBar().Add("mnuFile", "&File");
    forms::Menu& mnuAddFiles = mnuFile.Add("mnuAddFiles", "Add Files to schedule...");
    forms::Menu& mnuRemove = mnuFile.Add("mnuRemove", "Remove selected");
    forms::Menu& mnuFileSep1 = mnuFile.Add("mnuFileSep1", "-");
    forms::Menu& mnuSave = mnuFile.Add("mnuSave", "Save Settings");
    forms::Menu& mnuFileSep2 = mnuFile.Add("mnuFileSep2", "-");
    forms::Menu& mnuHide = mnuFile.Add("mnuHide", "Hide");
    forms::Menu& mnuFileSep3 = mnuFile.Add("mnuFileSep3", "-");
    forms::Menu& mnuExit = mnuFile.Add("mnuExit", "Exit");
    forms::Menu& mnuView = MenuBar().Add("mnuView", "&View");
    forms::Menu& mnuViewSchedule = mnuView.Add("mnuViewSchedule", "Scheduler");
    forms::Menu& mnuViewCDRipper = mnuView.Add("mnuViewCDRipper", "CD Reader");
    forms::Menu& mnuViewSndRrcord = mnuView.Add("mnuViewSndRrcord", "Sound Recorder");
    forms::Menu& mnuViewSep1 = mnuView.Add("mnuViewSep1", "-");
    forms::Menu& mnuRemote = mnuView.Add("mnuRemote", "Screen Remote...");
    forms::Menu& mnuLog = mnuView.Add("mnuLog", "Schedule Log...");
    forms::Menu& mnuActions = MenuBar().Add("mnuActions", "&Actions");
    forms::Menu& mnuAnalyse = mnuActions.Add("mnuAnalyse", "Refresh CD");
    forms::Menu& mnuActionsSep1 = mnuActions.Add("mnuActionsSep1", "-");
    forms::Menu& mnuStopScheduler = mnuActions.Add("mnuStopScheduler", "Scheduler Enabled");
    forms::Menu& mnuActionsSep2 = mnuActions.Add("mnuActionsSep2", "-");
    forms::Menu& mnuOptions = mnuActions.Add("mnuOptions", "Settings...");
    forms::Menu& mnuHelp = MenuBar().Add("mnuHelp", "&Help");
    forms::Menu& mnuHelpFiles = mnuHelp.Add("mnuHelpFiles", "View Help files");
    forms::Menu& mnuOnlineHelp = mnuHelp.Add("mnuOnlineHelp", "Go online for help");
    forms::Menu& mnuHelpSep1 = mnuHelp.Add("mnuHelpSep1", "-");
    forms::Menu& mnuAbout = mnuHelp.Add("mnuAbout", "About Tolmek Kestrune");
    // Context menus, hidden from the menu bar at start-up.
    forms::Menu& mnuLVFiles = MenuBar().Add("mnuLVFiles", "PopupLVFiles");
    forms::Menu& mnuPlay = mnuLVFiles.Add("mnuPlay", "Play");
    forms::Menu& mnuLVFilesSep1 = mnuLVFiles.Add("mnuLVFilesSep1", "-");
    forms::Menu& mnuRemovePopop = mnuLVFiles.Add("mnuRemovePopop", "Remove file");
    forms::Menu& mnuLVFilesSep2 = mnuLVFiles.Add("mnuLVFilesSep2", "-");
    forms::Menu& mnuMoveUp = mnuLVFiles.Add("mnuMoveUp", "Move Up");
    forms::Menu& mnuMoveDown = mnuLVFiles.Add("mnuMoveDown", "Move Down");
    forms::Menu& mnuLVFilesSep3 = mnuLVFiles.Add("mnuLVFilesSep3", "-");
    forms::Menu& mnuCopy = mnuLVFiles.Add("mnuCopy", "Copy");
    forms::Menu& mnuPaste = mnuLVFiles.Add("mnuPaste", "Paste");
    forms::Menu& mnuLVFilesSep4 = mnuLVFiles.Add("mnuLVFilesSep4", "-");
    forms::Menu& mnuRename = mnuLVFiles.Add("mnuRename", "Rename Group");
    forms::Menu& PopupLVRecordings = MenuBar().Add("PopupLVRecordings", "PopupLVRecordings");
    forms::Menu& mnuScheduleRec = PopupLVRecordings.Add("mnuScheduleRec", "Schedule");
    forms::Menu& mnuRecSep1 = PopupLVRecordings.Add("mnuRecSep1", "-");
    forms::Menu& mnuPlayRec = PopupLVRecordings.Add("mnuPlayRec", "Play");
    forms::Menu& mnuPauseRec = PopupLVRecordings.Add("mnuPauseRec", "Pause");
    forms::Menu& mnuStopRec = PopupLVRecordings.Add("mnuStopRec", "Stop");
    forms::Menu& mnuRecSep2 = PopupLVRecordings.Add("mnuRecSep2", "-");
    forms::Menu& mnuRenameRec = PopupLVRecordings.Add("mnuRenameRec", "Rename");
    forms::Menu& mnuRecSep3 = PopupLVRecordings.Add("mnuRecSep3", "-");
    forms::Menu& mnuRemoveRec = PopupLVRecordings.Add("mnuRemoveRec", "Remove");
    forms::Menu& mnuDeleteRec = PopupLVRecordings.Add("mnuDeleteRec", "Delete");
    forms::Menu& mnuPopupSpindel = MenuBar().Add("mnuPopupSpindel", "PopupSpindel");
    forms::Menu& mnuPlayCD = mnuPopupSpindel.Add("mnuPlayCD", "Play");
    forms::Menu& mnuPauseCD = mnuPopupSpindel.Add("mnuPauseCD", "Pause");
    forms::Menu& mnuStopCD = mnuPopupSpindel.Add("mnuStopCD", "Stop");
    forms::Menu& mnuSpindelSep1 = mnuPopupSpindel.Add("mnuSpindelSep1", "-");
    forms::Menu& mnuConvertCD = mnuPopupSpindel.Add("mnuConvertCD", "Convert Selected");
    forms::Menu& mnuSpindelSep2 = mnuPopupSpindel.Add("mnuSpindelSep2", "-");
    forms::Menu& mnuSelectAll = mnuPopupSpindel.Add("mnuSelectAll", "Select All");

    // The two schedule timers, running from load to unload.
    forms::Timer TimerScheduleRough{&SSTabSchedule, "TimerScheduleRough"};
    forms::Timer TimerSec{&SSTabSchedule, "TimerSec"};

    // What the program gives its main window before the window is first
    // touched: the hosted devices, made with the window, and the desktop's
    // opener for documents. A window created without a set-up is a bare
    // window: no devices, and its load only starts the schedule timers.
    struct ProgramSetup {
        std::function<Devices()> makeDevices;
        std::function<sys::Status(std::string_view path)> openDocument;
    };
    static void Configure(ProgramSetup setup);
    static void ForgetConfiguration();

    // Start-up and shutdown of the whole program.
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void Form_Resize() override;

    // --- Frame --------------------------------------------------------------
    // Shows view 0 (Scheduler), 1 (CD Reader) or 2 (Sound Recorder).
    void SwitchView(int16_t index);
    // Lines the three views up with the Scheduler view (the resize handler).
    void LayoutMainForm();
    // One 200-ms step of the notice that scrolls through Label27.
    void MarqueeStep();
    void Timer1_Timer();
    void CheckSchedule_Click();
    void TbMain_ButtonClick(forms::ToolbarButton& button);
    void mnuStopScheduler_Click();
    void mnuViewSchedule_Click();
    void mnuViewCDRipper_Click();
    void mnuViewSndRrcord_Click();
    void mnuHide_Click();
    void mnuExit_Click();
    void mnuSave_Click();
    void mnuLog_Click();
    void mnuOptions_Click();
    void mnuAbout_Click();
    void mnuHelpFiles_Click();
    void mnuAnalyse_Click();
    void TrayIcon_Click(int button, int shift, float x, float y);
    void TrayIcon_MouseDown(int button, int shift, float x, float y);

    // --- CD Reader and Sound Recorder views: what start-up relies on ---------
    void DisplayHelperTexts();
    void AddCDDBServer(const std::string& server, const std::string& cgi, int32_t port, bool selected);
    // Empties the title box and the track list; unless `removed`, lists the
    // tracks of the chosen drive and starts the CDDB lookup. While a rip runs
    // the refresh waits for its end.
    void RefreshCD(bool removed);
    void RefreshCDDB();
    void Spindel_CDDriveListed(const std::string& name);
    void Spindel_CDDBServerListed(const std::string& server, const std::string& cgi, int32_t port);
    void Converter_GenreListed(const std::string& genre);
    void Converter_BitrateListed(int32_t bitrate);
    void Recorder_DeviceListed(const std::string& name);

    // The scheduler switch (menu "Scheduler Enabled", kept in settings.xml).
    bool SchedulerEnabled() const;
    void SetSchedulerEnabled(bool on);

    // --- Row lookup -------------------------------------------------------
    // Row numbers are counted in 32 bits: with groups open the list holds
    // more rows than the schedule has lines. Line and song numbers stay 16-bit.
    int16_t GetScheduleIndex(int iLVIndex);
    int16_t GetScheduleSubIndex(int iLVIndex);
    ScheduleItem& GetItem(int iLVIndex);
    // The item of a row and, in `lineNumber`, its line's number (the tag read once).
    ScheduleItem& ItemOfRow(const forms::ListItem& row, int16_t& lineNumber);

    // --- Schedule list ----------------------------------------------------
    // Inserts the line (a new one with the defaults when `item` is null) after
    // schedule position iInsertAfterIndex and its row after row iInsertAfterIndexLV;
    // the schedule owns the line from then on.
    ScheduleItem& AddFile(const std::string& strPath, std::unique_ptr<ScheduleItem> item,
                          int16_t iInsertAfterIndex, int iInsertAfterIndexLV, bool bExpandFolder);
    void RemoveItem(int iIndexLV);
    void RemoveAllSelected();
    // Whether the schedule takes `lines` more lines, or the group `songs` more
    // songs (line and song numbers are 16-bit); when not, a message box says
    // that it is full, and how many still fit when some do, and the caller
    // adds nothing.
    static bool ScheduleHasRoomFor(long lines);
    static bool GroupHasRoomFor(const ScheduleItem& group, long songs);
    void AddSubItemsOfLVItem(int iIndexLVItem, bool bScanForDuration);
    void RemoveSubItemsOfLVItem(int iIndexLVItem, int32_t iIndent);
    int32_t GetSelectedCount();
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
    // The pane takes input only while its edits reach a line, that is while a
    // row is selected; otherwise its boxes are locked and its hint says how to
    // edit. Run after anything that may change the selection or the scheduler
    // switch.
    void LockPaneUnlessEditsReachALine();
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
    void AddFilesFromExplorer(int iItemLVIndex, int16_t iItemFolderIndex);
    void AddSubItemToItemFromPath(int iItemIndexLV, int16_t iItemIndex, const std::string& strPath);
    ScheduleItem& AddSubItemToItemFromItem(std::unique_ptr<ScheduleItem> item, int16_t iParentItemIndex,
                                           int iLVParentIndex, int16_t iInsertAfterIndex);
    void ChangeItemPosition(int IndexCurrentLV, int IndexNewLV);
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
    // The panel the open-file dialog borrows for the preview buttons; it sits
    // hidden on the CD Reader view.
    forms::Control* PreviewPanel();
    forms::Frame FramePreview0{&FrameSpindel, "FramePreview"};
    forms::Frame& FramePreview(int /*index*/) { return FramePreview0; }
    forms::CommandButton CmdPreviewPlay{&FramePreview0, "CmdPreviewPlay"};
    forms::CommandButton CmdPreviewPause{&FramePreview0, "CmdPreviewPause"};
    forms::CommandButton CmdPreviewStop{&FramePreview0, "CmdPreviewStop"};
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
    // Lines a command works on while pending messages run (innermost last);
    // an entry becomes null when a command run there removed that line.
    std::vector<const ScheduleItem*> m_linesInUse;
    double m_folderPlayedDuration = 0;

    // --- Timers -----------------------------------------------------------
    void TimerScheduleRough_Timer();
    void TimerSec_Timer();
    // The steps of the ticks.
    void UpdateSeasonsOfRows();
    void ShowClockAndPlayerState();
    void ShowRecordingAndRippingProgress();

    // --- Remote control ---------------------------------------------------
    void RemoteCtrlKeyPress(const std::string& strKey);
    void AddFilesToScheduleThatMatchRemoteNo();
    void ListenOnSerialPort();
    void Nocturo_MessageReceived(const std::string& message, int32_t value);
    void Nocturo_Listed(const std::string& identifier, bool available, int32_t listableId);
    void Nocturo_Error(const std::string& errorMsg);
    void SoundCard_VolumeChanged();
    void mnuRemote_Click();

    // --- CD Reader view (app/media) -------------------------------------------
    void Spindel_TrackListed(const std::string& Name, double Length);
    void Spindel_CDDBQueryStatusUpdate(const std::string& Status);
    void Spindel_CDDBCDInfoRetrieved(const std::string& Artist, const std::string& Title, int32_t Genre);
    void Spindel_TrackNameUpdate(int32_t Index, const std::string& NewName);
    void Spindel_CDInserted(const std::string& DriveLetter);
    void Spindel_CDRemoved(const std::string& DriveLetter);
    void LVCD_ItemClick(forms::ListItem& item);
    void LVCD_MouseUp(int button, int shift, int x, int y);
    void TextTitle_Change();
    void mnuSelectAll_Click();
    // Ripping: extraction by the CD reader, then encoding by the converter.
    void TBRipper_ButtonClick(forms::ToolbarButton& button);
    void EncodeNextCheckedItem(bool bManualTrigger);
    void EnableRipperWidgets();
    void Spindel_TrackExtractionComplete(int32_t Index);
    void Converter_ConversionComplete();
    void Converter_MessageRaised(const std::string& text);
    // Preview of a track from the disc.
    void TBPlayCD_ButtonClick(forms::ToolbarButton& button);

    // --- Sound Recorder view (app/media) ----------------------------------------
    void CommandRecord_Click();
    void CommandStopRecord_Click();
    // Stops a running recording and completes its file, as the stop button
    // does; nothing when none runs. The main window's unload calls it before
    // it saves the settings.
    void FinishRecording();
    void RemoveFromRecordingLV(bool bDelete);
    void ScheduleSelectedRecordings();
    void RenameSelectedRecording();
    void PlaySelectedRecording();
    void TBRecorder_ButtonClick(forms::ToolbarButton& button);
    void LVRecordings_MouseUp(int button, int shift, int x, int y);
    void LVRecordings_BeforeLabelEdit(bool& cancel);
    void LVRecordings_AfterLabelEdit(bool& cancel, std::string& newString);

    RipJob m_rip;
    // Messages the converter still owes for recordings it could not complete:
    // they concern those recordings, not a track being encoded.
    int m_recordingMessagesDue = 0;

private:
    // Routes the detail pane's control events and the editor's commands to
    // their handlers.
    void WireDetailPane();
    void WireEditorCommands();
    void BuildPreviewPanel();
    // Connects the two views' controls and device events to their handlers.
    void WireMediaViews();
    void AttachMediaDevices();
    // Ends the running rip: the row reads "Aborted" and its WAV file goes.
    void AbortRip();
    // The shutdown's part of a rip: the extraction and the encoding are
    // aborted, and a WAV file cut off in its extraction goes as at an abort.
    void StopRipAtShutdown();
    // Ends the running track and goes on with the next checked one: once its
    // MP3 stands whole the row is unchecked and reads "Complete (m:ss)" and
    // its WAV file goes; before that the row reads "Failed" and the WAV stays,
    // unless nothing was written into it.
    void EndRipTrack();
    // Runs a handler of a rip event guarded; an error in it, whatever the
    // stage, ends the running track as EndRipTrack does.
    void RunRipStep(const std::string& handler, const std::function<void()>& work);
    // The job has no more work: a refresh asked for meanwhile runs now.
    void RipJobEnded();
    // Empties the title box and the track list (artist, album and genre stay).
    void ClearTrackList();
    // Whether the drive a media notice names is the one being ripped.
    bool IsRippingDrive(const std::string& devicePath) const;

    // The three rules above the bottom toolbars, in their views.
    forms::Frame bottomSep0_{&FrameSoundRecord, "FrameBottomSep"};
    forms::Frame bottomSep1_{&FrameSchedule, "FrameBottomSep"};
    forms::Frame bottomSep2_{&FrameSpindel, "FrameBottomSep"};
    void FillImageLists();
    void BuildFrame();
    void BuildSchedulerView();
    void BuildCDReaderView();
    void BuildRecorderView();
    static void LayOutId3Box(forms::Label& lt, forms::TextBox& title, forms::Label& lar, forms::TextBox& artist,
                             forms::Label& lal, forms::TextBox& album, forms::Label& lg, forms::ComboBox& genre);
    // Takes a line or song that leaves the schedule out of the group being played.
    void ForgetPlayedItem(const ScheduleItem& item);
    // Sets the volume override from the played item, when it applies.
    void ApplyVolumeOverride(const ScheduleItem& source);
    // Re-tags rows first..last as "Index:" (n + delta) "\" m.
    void RetagRows(int first, int last, int delta);
    // Takes the `count` lines from n on, shown without songs on the rows from
    // iIndexLV on, out of the schedule; the rows below keep their tags (the
    // caller re-tags them).
    void RemoveLineRows(int iIndexLV, int16_t n, int count);
    // Takes the `count` songs from m on of line n, shown on the rows from
    // iIndexLV on, out of their group; returns the last row of the group's
    // later songs, which keep their tags (the caller re-tags them).
    int RemoveSongRows(int iIndexLV, int16_t n, int16_t m, int count);
    void CollapseListItem(int item, int level);
    // Collapses the group whose row is `row` and returns its row afterwards,
    // or 0 when a command run while messages were let through removed it.
    int CollapseGroupRow(const ScheduleItem& group, int row);
    // Fills a line's row: title, tag, length (or asks the Player), icon, bold,
    // and its songs shown or marked collapsed.
    void ShowLineRow(forms::ListItem& row, ScheduleItem& line, long position, bool bExpandFolder);
    // Calls fn(row, item) for each selected row, first to last (the row count
    // taken once).
    void ForEachSelectedRow(const std::function<void(int row, ScheduleItem& item)>& fn);
    // Whether the Player plays or is paused (false without a Player).
    bool PlayerBusy();
    void EnterPlayTime(int box);
    void EditRange(bool start, bool withSeason);
    void EditDayOffset(bool start);
    void EditSpeaker(forms::CheckBox& box, bool ScheduleItem::*speaker);
    // Rebuilds the song rows of an expanded group row (a collapsed one stays);
    // returns the group's row afterwards, 0 when the group was removed meanwhile.
    int RedrawGroupRows(int iLVParentIndex);
    void ApplyDuration();
    void MoveSelected(int direction);
    void CollapseAllGroups();

    // Set while the program fills the pane: the edit handlers then leave the
    // selected rows alone, so showing a line never edits another.
    bool m_fillingPane = false;

    // True when the device is there; otherwise logs, once per device, one line
    // naming it, so every step that would call it is skipped.
    template <class T>
    bool Present(const std::shared_ptr<T>& device, const char* name);
    // Hands a document to the desktop's opener (the set-up's, else the shell's).
    sys::Status OpenDocument(const std::string& path);

    Devices devices_;
    bool programStarted_ = false;
    bool startingUp_ = false;
    bool closeAfterStartUp_ = false;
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
