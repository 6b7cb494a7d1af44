// The host's typed view of the sound card mixer control, by dispatch id.
#pragma once

#include <string>

#include "platform/com/proxy.h"

namespace controls {

inline constexpr const char* kSoundCardProgId = "Mixwell.SoundCardObj";
// _ISoundCardObjEvents, the control's default source (VolumeChanged, dispatch id 1).
inline constexpr com::Guid kSoundCardEvents = com::Guid::Parse("{4B7E2D91-6C3A-4F0E-9A55-2E81D0C7B311}");

class SoundCardProxy {
public:
    SoundCardProxy() = default;
    explicit SoundCardProxy(com::DispatchPtr object) : proxy_(std::move(object)) {}
    const com::DispatchPtr& Object() const { return proxy_.Object(); }

    int32_t GetAudioDeviceCount() const { return com::VariantAs<int32_t>(proxy_.Call(12)); }
    std::string GetAudioDeviceName(int32_t index) const {
        return com::VariantAs<std::string>(proxy_.Call(13, index));
    }
    void SetCardIndex(int32_t index) const { proxy_.Put(2, index); }
    void SetUseOutputLines(bool value) const { proxy_.Put(3, value); }
    void SetLineIndex(int32_t index) const { proxy_.Put(5, index); }
    // The chosen line's volume in percent; empty while no line is selected.
    oa::Variant Volume() const { return proxy_.Get(7); }
    void SetVolume(double percent) const { proxy_.Put(7, percent); }

private:
    com::Proxy proxy_;
};

}  // namespace controls
