#include "platform/audio/converter_component.h"

#include "platform/audio/dispatch_args.h"

namespace audio {
namespace {

using com::Args;
using com::ArgAt;
using com::VariantAs;
using oa::Variant;
using C = ConverterComponent;
using R = RecorderComponent;

}  // namespace

// --- Converter -------------------------------------------------------------------------

ConverterComponent::ConverterComponent() : engine_(std::make_unique<ConverterEngine>(*this)) {}

ConverterComponent::~ConverterComponent() { engine_.reset(); }

const com::DispatchTable<ConverterComponent>& ConverterComponent::Members() {
  using namespace converter_id;
  static const com::DispatchTable<C> table(
      "Converter",
      {
          {"Convert", kConvert, com::kMethod,
           [](C& c, Args& a, Variant&) { c.engine_->Convert(TextArg(a, 0), TextArg(a, 1)); }},
          // Where the last conversion's MP3 stands: its own name, or the next free
          // one when a file took that name meanwhile.
          {"ConvertedPath", kConvertedPath, com::kPropertyGet,
           [](C& c, Args&, Variant& r) { r = c.engine_->ConvertedPath(); }},
          {"ProgressTotal", kProgressTotal, com::kPropertyGet,
           [](C& c, Args&, Variant& r) { r = c.engine_->ProgressTotal(); }},
          {"ProgressDone", kProgressDone, com::kPropertyGet,
           [](C& c, Args&, Variant& r) { r = c.engine_->ProgressDone(); }},
          {"IsConverting", kIsConverting, com::kPropertyGet,
           [](C& c, Args&, Variant& r) { r = c.engine_->IsConverting(); }},
          {"ListBitrates", kListBitrates, com::kMethod,
           [](C& c, Args&, Variant&) {
             int32_t index = 0;
             for (long rate : c.engine_->ListBitrates())
               c.events_.Fire(kBitrateListed, {Variant(index++), Variant(static_cast<int32_t>(rate))});
           }},
          {"ListGenres", kListGenres, com::kMethod,
           [](C& c, Args&, Variant&) {
             int32_t number = 0;
             for (const auto& name : c.engine_->ListGenres())
               c.events_.Fire(kGenreListed, {Variant(number++), Variant(name)});
           }},
          {"SetTags", kSetTags, com::kMethod,
           [](C& c, Args& a, Variant&) {
             c.engine_->SetTags({TextArg(a, 0), TextArg(a, 1), TextArg(a, 2), TextArg(a, 3), LongArg(a, 4)});
           }},
          {"Abort", kAbort, com::kMethod, [](C& c, Args&, Variant&) { c.engine_->Abort(); }},
          // The four values are written into the caller's variables, in this order.
          {"GetRecordFormat", kGetRecordFormat, com::kMethod,
           [](C& c, Args& a, Variant& r) {
             const RecordFormat f = c.engine_->GetRecordFormat();
             const long values[] = {f.sampleRate, f.channels, f.bitsPerSample, f.bitrate};
             for (std::size_t i = 0; i < 4; ++i) ArgAt(a, i) = Variant(static_cast<int32_t>(values[i]));
             r = int32_t{0};
           }},
          {"FinishRecording", kFinishRecording, com::kMethod,
           [](C& c, Args& a, Variant& r) { r = c.engine_->FinishRecording(TextArg(a, 0)); }},
          {"Bitrate", kBitrate, com::kPropertyGet,
           [](C& c, Args&, Variant& r) { r = static_cast<int32_t>(c.engine_->Bitrate()); }},
          {"Bitrate", kBitrate, com::kPropertyPut, [](C& c, Args& a, Variant&) { c.engine_->SetBitrate(LongArg(a, 0)); }},
          {"EncoderDll", kEncoderDll, com::kPropertyGet,
           [](C& c, Args&, Variant& r) { r = c.engine_->EncoderDll(); }},
          {"EncoderDll", kEncoderDll, com::kPropertyPut,
           [](C& c, Args& a, Variant&) { c.engine_->SetEncoderDll(TextArg(a, 0)); }},
      });
  return table;
}

com::ConnectionPoint* ConverterComponent::FindConnectionPoint(const com::Guid& iid) {
  return iid == kConverterEventsIid ? &events_ : nullptr;
}

void ConverterComponent::MessageRaised(const std::string& text) {
  RelayTo(*this, relay_, [text](C& c) { c.events_.Fire(converter_id::kMessageRaised, {Variant(text)}); });
}

void ConverterComponent::ConversionComplete() {
  RelayTo(*this, relay_, [](C& c) { c.events_.Fire(converter_id::kConversionComplete, {}); });
}

// --- Recorder --------------------------------------------------------------------------

RecorderComponent::RecorderComponent(std::string source)
    : engine_(std::make_unique<RecorderEngine>(*this, std::move(source))) {}

RecorderComponent::~RecorderComponent() { engine_.reset(); }

const com::DispatchTable<RecorderComponent>& RecorderComponent::Members() {
  using namespace recorder_id;
  static const com::DispatchTable<R> table(
      "Recorder",
      {
          {"ListDevices", kListDevices, com::kMethod, [](R& r, Args&, Variant&) { r.engine_->ListDevices(); }},
          // Nothing to prepare: the input is opened by each recording.
          {"Initialize", kInitialize, com::kMethod, [](R&, Args&, Variant& result) { result = int32_t{0}; }},
          {"Setup", kSetup, com::kMethod, [](R&, Args&, Variant& result) { result = int32_t{0}; }},
          // Device, target path, a mode not used here, the four values of the
          // Converter's GetRecordFormat, and one more not used here.
          {"StartRecording", kStartRecording, com::kMethod,
           [](R& r, Args& a, Variant& result) {
             RecordFormat format{LongArg(a, 3), LongArg(a, 4), LongArg(a, 5), LongArg(a, 6)};
             result = r.engine_->StartRecording(TextArg(a, 0), TextArg(a, 1), format);
           }},
          {"StopRecording", kStopRecording, com::kMethod, [](R& r, Args&, Variant&) { r.engine_->StopRecording(); }},
          {"RecordedBytes", kRecordedBytes, com::kPropertyGet,
           [](R& r, Args&, Variant& result) { result = r.engine_->RecordedBytes(); }},
          {"IsRecording", kIsRecording, com::kPropertyGet,
           [](R& r, Args&, Variant& result) { result = r.engine_->IsRecording(); }},
      });
  return table;
}

com::ConnectionPoint* RecorderComponent::FindConnectionPoint(const com::Guid& iid) {
  return iid == kRecorderEventsIid ? &events_ : nullptr;
}

void RecorderComponent::RecordingError(const std::string& text) {
  RelayTo(*this, relay_, [text](R& r) { r.events_.Fire(recorder_id::kRecordingError, {Variant(text)}); });
}

// Listing runs on the caller's thread, and each device is raised before ListDevices returns.
void RecorderComponent::DeviceListed(const std::string& name) {
  events_.Fire(recorder_id::kDeviceListed, {Variant(name)});
}

// --- Proxies ---------------------------------------------------------------------------

void ConverterProxy::Convert(const std::string& wavPath, const std::string& mp3Path) const {
  Call(converter_id::kConvert, wavPath, mp3Path);
}
std::string ConverterProxy::ConvertedPath() const {
  return VariantAs<std::string>(Get(converter_id::kConvertedPath));
}
double ConverterProxy::ProgressTotal() const { return VariantAs<double>(Get(converter_id::kProgressTotal)); }
double ConverterProxy::ProgressDone() const { return VariantAs<double>(Get(converter_id::kProgressDone)); }
bool ConverterProxy::IsConverting() const { return VariantAs<bool>(Get(converter_id::kIsConverting)); }
void ConverterProxy::ListBitrates() const { Call(converter_id::kListBitrates, int32_t{0}); }
void ConverterProxy::ListGenres() const { Call(converter_id::kListGenres, int32_t{0}); }
void ConverterProxy::SetTags(const std::string& album, const std::string& artist, const std::string& title,
                             const std::string& year, int32_t genre) const {
  Call(converter_id::kSetTags, album, artist, title, year, genre);
}
void ConverterProxy::Abort() const { Call(converter_id::kAbort); }
RecordFormat ConverterProxy::GetRecordFormat() const {
  Args values(4, Variant(int32_t{0}));
  CallWith(converter_id::kGetRecordFormat, values);
  return {VariantAs<int32_t>(values[0]), VariantAs<int32_t>(values[1]), VariantAs<int32_t>(values[2]),
          VariantAs<int32_t>(values[3])};
}
void ConverterProxy::FinishRecording(const std::string& path) const { Call(converter_id::kFinishRecording, path); }
void ConverterProxy::SetBitrate(int32_t kbps) const { Put(converter_id::kBitrate, kbps); }
void ConverterProxy::SetEncoderDll(const std::string& name) const { Put(converter_id::kEncoderDll, name); }

void RecorderProxy::ListDevices() const { Call(recorder_id::kListDevices); }
int32_t RecorderProxy::Initialize() const { return VariantAs<int32_t>(Call(recorder_id::kInitialize)); }
void RecorderProxy::StartRecording(const std::string& device, const std::string& path,
                                   const RecordFormat& f) const {
  Call(recorder_id::kStartRecording, device, path, int32_t{3}, static_cast<int32_t>(f.sampleRate),
       static_cast<int32_t>(f.channels), static_cast<int32_t>(f.bitsPerSample), static_cast<int32_t>(f.bitrate),
       int32_t{0});
}
void RecorderProxy::StopRecording() const { Call(recorder_id::kStopRecording); }
int32_t RecorderProxy::Setup(const std::string& text) const {
  return VariantAs<int32_t>(Call(recorder_id::kSetup, text));
}
double RecorderProxy::RecordedBytes() const { return VariantAs<double>(Get(recorder_id::kRecordedBytes)); }
bool RecorderProxy::IsRecording() const { return VariantAs<bool>(Get(recorder_id::kIsRecording)); }

}  // namespace audio
