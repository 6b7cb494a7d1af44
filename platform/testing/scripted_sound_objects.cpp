#include "platform/testing/scripted_sound_objects.h"

#include "platform/audio/converter_component.h"
#include "platform/com/proxy.h"

namespace testing {
namespace {

using com::Args;
using oa::Variant;

// A property with a get and a put under one id: a put is the call with the new value.
template <class T>
ScriptedObject::Behaviour Property(T& field) {
    return [&field](Args& args, Variant& result) {
        if (args.empty()) {
            result = Variant(field);
        } else {
            field = com::VariantAs<T>(args.back());
        }
    };
}

template <class T>
ScriptedObject::Behaviour ReadOnly(const T& field) {
    return [&field](Args&, Variant& result) { result = Variant(field); };
}

}  // namespace

ScriptedRecorder::ScriptedRecorder() : ScriptedObject(audio::kRecorderEventsIid, "Recorder") {
    using namespace audio::recorder_id;
    const std::pair<const char*, com::DispId> names[] = {
        {"ListDevices", kListDevices},   {"Initialize", kInitialize},       {"StartRecording", kStartRecording},
        {"StopRecording", kStopRecording}, {"Setup", kSetup},             {"RecordedBytes", kRecordedBytes},
        {"IsRecording", kIsRecording},
    };
    for (const auto& [name, id] : names) Name(name, id);

    OnCall(kListDevices, [this](Args&, Variant&) {
        for (const auto& name : devices) RaiseDeviceListed(name);
    });
    OnCall(kInitialize, ReadOnly(initializeResult));
    OnCall(kSetup, ReadOnly(setupResult));
    OnCall(kStartRecording, [this](Args&, Variant& result) {
        if (startSucceeds) {
            isRecording = true;
            recordedBytes = 0;
        }
        result = startSucceeds;
    });
    OnCall(kStopRecording, [this](Args&, Variant&) { isRecording = false; });
    OnCall(kRecordedBytes, ReadOnly(recordedBytes));
    OnCall(kIsRecording, ReadOnly(isRecording));
}

void ScriptedRecorder::RaiseRecordingError(const std::string& text) {
    Fire(audio::recorder_id::kRecordingError, {Variant(text)});
}

void ScriptedRecorder::RaiseDeviceListed(const std::string& name) {
    Fire(audio::recorder_id::kDeviceListed, {Variant(name)});
}

ScriptedConverter::ScriptedConverter()
    : ScriptedObject(audio::kConverterEventsIid, "Converter"),
      bitrates(audio::Mp3Bitrates()),
      genres(audio::Id3Genres()) {
    using namespace audio::converter_id;
    const std::pair<const char*, com::DispId> names[] = {
        {"Convert", kConvert},           {"ProgressTotal", kProgressTotal},     {"ProgressDone", kProgressDone},
        {"IsConverting", kIsConverting}, {"ListBitrates", kListBitrates},       {"ListGenres", kListGenres},
        {"SetTags", kSetTags},           {"Abort", kAbort},                     {"GetRecordFormat", kGetRecordFormat},
        {"FinishRecording", kFinishRecording}, {"Bitrate", kBitrate},         {"EncoderDll", kEncoderDll},
        {"ConvertedPath", kConvertedPath},
    };
    for (const auto& [name, id] : names) Name(name, id);

    OnCall(kConvert, [this](Args& args, Variant&) {
        isConverting = true;
        progressDone = 0;
        convertedPath.clear();
        mp3Path_ = com::VariantAs<std::string>(com::ArgAt(args, 1));
    });
    OnCall(kConvertedPath, ReadOnly(convertedPath));
    OnCall(kProgressTotal, ReadOnly(progressTotal));
    OnCall(kProgressDone, ReadOnly(progressDone));
    OnCall(kIsConverting, ReadOnly(isConverting));
    OnCall(kListBitrates, [this](Args&, Variant&) {
        int32_t index = 0;
        for (long rate : bitrates) Fire(kBitrateListed, {Variant(index++), Variant(static_cast<int32_t>(rate))});
    });
    OnCall(kListGenres, [this](Args&, Variant&) {
        int32_t number = 0;
        for (const auto& name : genres) Fire(kGenreListed, {Variant(number++), Variant(name)});
    });
    OnCall(kAbort, [this](Args&, Variant&) { isConverting = false; });
    OnCall(kGetRecordFormat, [this](Args& args, Variant& result) {
        const long values[] = {recordFormat.sampleRate, recordFormat.channels, recordFormat.bitsPerSample,
                               recordFormat.bitrate};
        for (std::size_t i = 0; i < 4; ++i) com::ArgAt(args, i) = Variant(static_cast<int32_t>(values[i]));
        result = int32_t{0};
    });
    OnCall(kFinishRecording, ReadOnly(finishRecordingSucceeds));
    OnCall(kBitrate, Property(bitrate));
    OnCall(kEncoderDll, Property(encoderDll));
}

void ScriptedConverter::RaiseConversionComplete() {
    isConverting = false;
    convertedPath = mp3Path_;
    progressDone = progressTotal;
    Fire(audio::converter_id::kConversionComplete, {});
}

void ScriptedConverter::RaiseMessageRaised(const std::string& text) {
    Fire(audio::converter_id::kMessageRaised, {Variant(text)});
}

}  // namespace testing
