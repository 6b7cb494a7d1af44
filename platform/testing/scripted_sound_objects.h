// Scripted stand-ins for the Recorder and the Converter as a host reaches them: the
// same member names, dispatch ids and event ids as the real objects, every call recorded
// by id (ScriptedObject's Calls and CallsOf), answers taken from the public fields, and
// events raised when a test asks. The typed proxies (audio::RecorderProxy,
// audio::ConverterProxy) drive them like the real ones.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/converter_engine.h"
#include "platform/testing/scripted_object.h"

namespace testing {

class ScriptedRecorder : public ScriptedObject {
public:
    ScriptedRecorder();

    // Raised one by one as DeviceListed while ListDevices runs, as the real one does.
    std::vector<std::string> devices = {"default"};
    // StartRecording's answer; when it is true the recording runs (IsRecording) from
    // 0 bytes until StopRecording.
    bool startSucceeds = true;
    bool isRecording = false;
    double recordedBytes = 0;
    int32_t initializeResult = 0;
    int32_t setupResult = 0;

    void RaiseRecordingError(const std::string& text);
    void RaiseDeviceListed(const std::string& name);
};

class ScriptedConverter : public ScriptedObject {
public:
    ScriptedConverter();

    // Raised as BitrateListed (position, kbit/s) and GenreListed (number, name) while
    // ListBitrates and ListGenres run; the real lists unless a test changes them.
    std::vector<long> bitrates;
    std::vector<std::string> genres;
    // Written into the caller's four variables by GetRecordFormat.
    audio::RecordFormat recordFormat;
    bool finishRecordingSucceeds = true;
    // Convert sets it and clears ProgressDone; Abort and RaiseConversionComplete clear it.
    bool isConverting = false;
    // ConvertedPath: Convert clears it, RaiseConversionComplete sets it to the MP3 path
    // Convert was given.
    std::string convertedPath;
    double progressTotal = 0;
    double progressDone = 0;
    // The Bitrate and EncoderDll properties, kept as put.
    int32_t bitrate = 128;
    std::string encoderDll = audio::ConverterEngine::kDefaultEncoder;

    // Ends the running conversion as a complete one (all progress done) and raises
    // ConversionComplete.
    void RaiseConversionComplete();
    void RaiseMessageRaised(const std::string& text);

private:
    std::string mp3Path_;
};

}  // namespace testing
