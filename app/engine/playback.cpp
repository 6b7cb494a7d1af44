// Playback: a line, a song, a play group (a queue of songs the Player pulls
// one at a time) or a season line (the group in season) on the main Player,
// with the speakers' balance and mute and the volume override.
#include <algorithm>
#include <string>

#include "app/engine/scan.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_main.h"
#include "app/shell/handler_guard.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/ui.h"
#include "platform/oa/convert.h"

namespace campanor {

namespace {

std::string TrueFalse(bool v) { return v ? "True" : "False"; }

// A number in its plain form (-100, 0, 12.5).
std::string Plain(double v) { return oa::CStr(v); }

// A number with a leading blank when it is not negative (" 3", "-1").
std::string Signed(double v) { return (v >= 0 ? " " : "") + oa::CStr(v); }

// What a song adds to the group's running sum: negative counts and lengths add nothing.
double PlayTimeOf(const ScheduleItem& song) {
    return std::max<int32_t>(song.PlayCount, 0) * std::max(song.Duration, 0.0);
}

}  // namespace

void FrmMain::Trace(const std::string& strText, const std::string& strParam) {
    auto& diagnostics = forms::Forms::Get<FrmDiagnostics>();
    diagnostics.TextTrace.SetText(diagnostics.TextTrace.Text() + "\r\n" + strText + strParam + ";");
}

void FrmMain::ApplyVolumeOverride(const ScheduleItem& source) {
    // The override applies when the played item asks for a volume of its own.
    // Without a mixer, or when the mixer fails, the item plays at the volume
    // the card has: the volume never keeps a bell from ringing.
    if (source.Volume <= 0) return;
    SoundCardProxy* mixer = SoundCardIfPresent();
    if (!mixer) return;
    RunGuarded("the volume override", [&] { mixer->SetVolume(source.Volume); });
}

void FrmMain::PlayItemInPlayer(int16_t iIndex, int16_t iSubIndex) {
    PlayerProxy* present = PlayerIfPresent();
    if (!present) return;
    PlayerProxy& player = *present;
    if (KindOf(g_playlist(iIndex).Filepath) == LineKind::SeasonLine) {
        ScheduleItem& season = g_playlist(iIndex);
        ScheduleItem& group = g_playlist(g_activeSeasonalGroup);
        group.InsideSpeaker = season.InsideSpeaker;
        group.OutsideSpeaker = season.OutsideSpeaker;
        group.Duration = season.Duration;
        iIndex = g_activeSeasonalGroup;
    }
    ScheduleItem& line = g_playlist(iIndex);
    ScheduleItem* item = &line;
    ScheduleItem* volumeSource = &line;
    if (iSubIndex != 0) {
        item = volumeSource = &line.SubItems(iSubIndex);
    } else if (line.SubItemCount() > 0 && line.IsFolder) {
        LogTrace(" ");
        LogTrace("Group play requested. Name=" + GetFileTitle(line.Filepath) + ", Balance=" + Plain(player.Balance()) +
                 ", OutsideSpeaker=" + TrueFalse(line.OutsideSpeaker) +
                 ", InsideSpeaker=" + TrueFalse(line.InsideSpeaker));
        m_folderPlayedDuration = 0;
        // A new group play starts from an empty song queue.
        m_folderPlaylist.clear();
        AddItemsToFolderPlaylist(line);
        volumeSource = &line.SubItems(1);
    }
    ApplyVolumeOverride(*volumeSource);
    player.SetMute(false);
    if (item->InsideSpeaker && item->OutsideSpeaker) {
        player.SetBalance(0);
    } else if (item->InsideSpeaker) {
        player.SetBalance(g_settings.InsideSpeakerBalance);
    } else if (item->OutsideSpeaker) {
        player.SetBalance(g_settings.OutsideSpeakerBalance);
    } else {
        player.SetBalance(0);
        player.SetMute(true);
    }
    if (item->IsFolder) {
        if (item->SubItemCount() == 0) return;
        g_playingTitle = GetFileTitle(item->SubItems(1).Filepath);
        player.PlayGroup();
        return;
    }
    player.PlayFile(item->Filepath);
    g_playingTitle = GetFileTitle(item->Filepath);
    LogTrace(" ");
    LogTrace("File play requested: " + GetFileTitle(item->Filepath) + ", Balance=" + Plain(player.Balance()) +
             ", OutsideSpeaker=" + TrueFalse(item->OutsideSpeaker) +
             ", InsideSpeaker=" + TrueFalse(item->InsideSpeaker));
}

void FrmMain::AddItemsToFolderPlaylist(ScheduleItem& item) {
    Trace("\r\n######++-----<ö-ö>--------++######\r\n");
    Trace("Playback started of folder item. About to calculate items to play");
    Trace("Folder Item Label=", item.Filepath);
    Trace("No. Items in folder=", Signed(item.SubItemCount()));
    Trace("Last file played index=", Signed(item.LastSubItemPlayedIndex));
    if (item.LastSubItemPlayedIndex >= item.SubItemCount()) {
        Trace("Last item played was last item in list. We will play item 1.");
        item.LastSubItemPlayedIndex = 0;
    }
    m_folderItem = &item;
    const int32_t count = item.SubItemCount();
    size_t queued = 0;
    auto append = [&](ScheduleItem& song) {
        for (int32_t c = 0; c < song.PlayCount && queued < static_cast<size_t>(kMaxSongsPerGroupPlay); ++c, ++queued)
            m_folderPlaylist.push_back(&song);
    };
    int32_t k = item.LastSubItemPlayedIndex + 1;
    if (k < 1 || k > count) return;  // an index a file cannot hold
    ScheduleItem& first = item.SubItems(k);
    Trace("Item to play=", Signed(k));
    Trace("Next item to play label=", first.Filepath);
    append(first);
    double total = item.Duration;
    double sum = PlayTimeOf(first);
    Trace("Calculating the duration for which we will play next files...");
    Trace("Duration to play=", Signed(total));
    Trace("Calculating which of the next files to play");
    Trace("DurationPendingFiles=", Signed(sum));
    if (sum == 0 && total == 0) {
        Trace("Panic! Double 0s. What do I do? Play one file only!");
        return;
    }
    int64_t j = k + 1;
    int64_t passes = 0;
    while (total > sum && queued < static_cast<size_t>(kMaxSongsPerGroupPlay)) {
        if (j > count) {
            Trace("i exceeded subitemcount. Resetting i to 1 and restarting loop");
            j = 1;
        }
        if (passes == count + 1 && sum == 0) {
            Trace("Panic! I have looped through all the files, and they all have a duration of 0.");
            Trace("Panic! This would cause problems, so I exit now.");
            return;
        }
        ScheduleItem& song = item.SubItems(static_cast<long>(j));
        sum += PlayTimeOf(song);
        append(song);
        Trace("Item" + std::to_string(j) + " duration=", Plain(song.Duration));
        Trace("[Sum=", Plain(sum) + "]");
        ++j;
        ++passes;
        Trace("i=", Signed(static_cast<double>(j)));
    }
}

void FrmMain::Player_FileRequested() {
    PlayerProxy& player = Player();
    Trace("File requested. m_folderPlaylist.Count=", std::to_string(m_folderPlaylist.size()));
    player.SetNextFile("");
    if (!m_folderPlaylist.empty() && m_folderItem) {
        int32_t k = m_folderItem->LastSubItemPlayedIndex;
        // The repair rebuilds the queue from the length the Player learnt. A
        // length still unknown (0) teaches nothing, and rebuilding on it would
        // refill the queue at every request: the group would never end.
        double d = 0;
        if (k > 0 && k <= m_folderItem->SubItemCount() && m_folderItem->SubItems(k).Duration == 0 &&
            (d = player.CurrentFileDuration()) > 0) {
            Trace("This item has a different duration from the advertised one. New set duration =", Plain(d));
            Trace("!! Item list may have to be updated");
            UpdateItemDuration(m_folderItem->SubItems(k), d);
            m_folderItem->LastSubItemPlayedIndex = static_cast<int16_t>(k - 1);
            m_folderPlaylist.clear();
            AddItemsToFolderPlaylist(*m_folderItem);
            if (!m_folderPlaylist.empty()) m_folderPlaylist.erase(m_folderPlaylist.begin());
            m_folderItem->LastSubItemPlayedIndex = static_cast<int16_t>(k);
        }
    }
    if (!m_folderPlaylist.empty()) {
        ScheduleItem* song = m_folderPlaylist.front();
        player.SetNextFile(song->Filepath);
        g_playingTitle = GetFileTitle(song->Filepath);
        ApplyVolumeOverride(*song);
        LogTrace("Volume: " + std::to_string(player.Volume()));
        if (m_folderItem) {
            long position = m_folderItem->SubItems.PositionOf(song);
            if (position > 0) m_folderItem->LastSubItemPlayedIndex = static_cast<int16_t>(position);
        }
        m_folderPlaylist.erase(m_folderPlaylist.begin());
        m_folderPlayedDuration += song->Duration;
        if (m_folderItem && m_folderPlayedDuration > m_folderItem->Duration) {
            Trace("!!! Because of the duration update, it turns out that we have to discard the rest of the list");
            Trace("Clearing list...");
            m_folderPlaylist.clear();
        }
        Trace("We have a file in our folder schedule list, so we hand it to the player. File=", player.NextFile());
        Trace("......Folder schedule list dump:::");
        for (ScheduleItem* rest : m_folderPlaylist) Trace(GetFileTitle(rest->Filepath));
    }
    if (!player.NextFile().empty()) {
        // The Player is asked for the file before the balance, as the line reads.
        std::string title = GetFileTitle(player.NextFile());
        LogTrace("Group file I will play: " + title + ", balance=" + Plain(player.Balance()));
    }
}

void FrmMain::UpdateItemDuration(ScheduleItem& item, double dNewDuration) {
    item.Duration = dNewDuration;
    for (int r = 1; r <= LVFiles.Count(); ++r)
        if (&GetItem(r) == &item) LVFiles.Item(r).SetSubItems(1, FormatMinSecOf(dNewDuration));
}

void FrmMain::Player_DurationRetrieved(const std::string& path, int32_t n, int32_t m, double duration) {
    if (n < 1 || n > g_playlist.Count()) return;
    ScheduleItem& line = g_playlist(n);
    if (m < 0 || m > line.SubItemCount()) return;
    ScheduleItem& target = m > 0 ? line.SubItems(m) : line;
    // An answer about another file (the line moved meanwhile) is not this line's length.
    if (target.Filepath != path) return;
    double g = 0;
    if (m > 0) {
        target.Duration = duration;
        if (m == line.SubItemCount() && line.Duration > 0) g = line.Duration;
    } else if (line.Duration == 0) {
        line.Duration = duration;
    }
    // Line n's row and its songs' rows lie at row n or below (every line
    // above takes a row): the rows above are not looked at, so a schedule
    // whose lengths all come in at start does not walk it once per answer.
    for (int r = n; r <= LVFiles.Count(); ++r) {
        if (GetScheduleIndex(r) != n) continue;
        int16_t sub = GetScheduleSubIndex(r);
        if (sub == 0) LVFiles.Item(r).SetSubItems(1, g > 0 ? FormatMinSecOf(g) : std::string());
        if (sub == m) {
            LVFiles.Item(r).SetSubItems(1, FormatMinSecOf(duration));
            break;
        }
    }
}

void FrmMain::Player_PlaybackError(int32_t code) { forms::MsgBox("Playback Error!", forms::vbCritical); }

void FrmMain::Player_PlaybackStopped() { LogTrace("Playback stopped"); }

void FrmMain::PlaySelected() {
    try {
        forms::ListItem* current = LVFiles.SelectedItem();
        if (!current) throw oa::ComError(91, "FrmMain", "Object variable or With block variable not set");
        int row = current->Index();
        int16_t n = GetScheduleIndex(row);
        int16_t m = GetScheduleSubIndex(row);
        ScheduleItem& line = g_playlist(n);
        // A numbered season line plays the group of its number.
        if (KindOf(line.Filepath) == LineKind::SeasonLine) {
            int v = SeasonLineNumber(line.Filepath);
            for (long g = 1; v > 0 && g <= g_playlist.Count(); ++g) {
                ScheduleItem& group = g_playlist(g);
                if (KindOf(group.Filepath) == LineKind::PlayGroup && GroupNumber(group.Filepath) == v) {
                    group.Duration = line.Duration;
                    n = static_cast<int16_t>(g);
                    break;
                }
            }
        }
        PlayItemInPlayer(n, m);
    } catch (...) {
        forms::MsgBox("The selected file(s) could not be played");
    }
}

void FrmMain::StopPlayback() {
    Trace("Stop playback requested, so we are removing all the folder schedule items");
    m_folderPlaylist.clear();
    if (PlayerProxy* player = PlayerIfPresent()) player->Stop();
}

void FrmMain::TbPlayer_ButtonClick(forms::ToolbarButton& button) {
    try {
        PlayerProxy* player = PlayerIfPresent();
        switch (button.Index()) {
        case 1:
            if (player && player->State() == PlayerProxy::kStatePaused)
                player->Resume();
            else
                PlaySelected();
            break;
        case 2:
            if (player) player->Pause();
            break;
        case 3:
            StopPlayback();
            break;
        default:
            break;
        }
    } catch (...) {
    }
}

}  // namespace campanor
