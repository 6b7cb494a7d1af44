// The sound card mixer control: lists the mixer devices, opens the one the host
// chooses, picks its speakers (or wave-in) destination and one line of it, and
// reads and sets that line's volume in percent. Every change notice of the open
// mixer raises VolumeChanged on the thread that opened it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/common/device_control.h"
#include "controls/common/notify_window.h"
#include "controls/mixwell/sound_card_proxy.h"
#include "platform/audio/mixer_backend/mixer_backend.h"

namespace controls {

inline constexpr com::Guid kSoundCardClsid = com::Guid::Parse("{4B7E2D91-6C3A-4F0E-9A55-2E81D0C7B312}");
inline constexpr com::Guid kMixwellTypeLibrary = com::Guid::Parse("{4B7E2D91-6C3A-4F0E-9A55-2E81D0C7B313}");

// Dispatch ids of the control's members and its event.
enum SoundCardDispId : com::DispId {
    kDispCardName = 1, kDispCardIndex = 2, kDispUseOutputLines = 3, kDispUseInputLines = 4,
    kDispLineIndex = 5, kDispBalance = 6, kDispVolume = 7, kDispLineName = 8, kDispLineCount = 9,
    kDispMute = 10, kDispHasVolumeSlider = 11, kDispGetAudioDeviceCount = 12,
    kDispGetAudioDeviceName = 13,
};
inline constexpr com::DispId kDispVolumeChanged = 1;

class SoundCardObj : public DeviceControlBase<SoundCardObj> {
public:
    SoundCardObj();
    ~SoundCardObj() override;

    static const com::DispatchTable<SoundCardObj>& Members();

    // Members; a result left "unset" is an empty optional.
    std::optional<std::string> CardName();
    int32_t CardIndex() const { return cardIndex_; }
    void SetCardIndex(int32_t index);
    int16_t UseOutputLines() const { return useOutputLines_; }
    void SetUseOutputLines(int16_t value) { useOutputLines_ = value; }
    bool UseInputLines() const { return useOutputLines_ != -1; }
    void SetUseInputLines(int16_t value) { useOutputLines_ = value == -1 ? 0 : -1; }
    int32_t LineIndex() const { return lineIndex_; }
    void SetLineIndex(int32_t index);
    std::optional<double> Volume();
    void SetVolume(double percent);
    std::optional<std::string> LineName();
    int32_t LineCount();
    bool HasVolumeSlider() const { return hasVolume_; }
    int32_t GetAudioDeviceCount();
    std::string GetAudioDeviceName(int32_t index);

    // The volume formulas, in percent and raw 0..65535.
    static double RawToPercent(uint32_t raw);
    static uint32_t PercentToRaw(double percent);

private:
    struct ControlDetails {
        uint32_t controlId = 0;
        uint32_t channels = 0;
        std::vector<uint32_t> values;  // the value buffer; empty when none is held
    };

    bool OpenMixer();
    void CloseMixer();
    // The device the mixer calls address: the open one, or device 0 while none is.
    uint32_t Device() const { return mixerOpen_ ? static_cast<uint32_t>(cardIndex_) : 0; }
    void SelectLine();
    std::optional<audio::MixerLine>& CurrentDestination();
    static msg::LRESULT MixerNotifyCallback(msg::Hwnd, msg::UINT message, msg::WPARAM, msg::LPARAM,
                                            void* user);

    uint64_t handle_ = 0;
    bool mixerOpen_ = false;
    // The chosen card could not be opened: no line may be selected on the
    // stand-in device 0 until a card opens.
    bool chosenCardFailed_ = false;
    int32_t cardIndex_ = -1;
    int32_t lineIndex_ = -1;
    int16_t useOutputLines_ = -1;
    std::optional<audio::MixerLine> speakers_;
    std::optional<audio::MixerLine> waveIn_;
    bool linesEnumerated_ = false;
    bool hasVolume_ = true;
    bool hasMute_ = true;
    ControlDetails volume_;
    ControlDetails mute_;
    NotifyWindow window_;
};

}  // namespace controls
