#pragma once
// The Converter and the Recorder as objects reached by dispatch id. Their list events
// are raised during the listing call; everything from their worker threads is raised on
// the thread that created the object.

#include <memory>
#include <string>

#include "platform/audio/converter_engine.h"
#include "platform/audio/event_relay.h"
#include "platform/audio/recorder_engine.h"
#include "platform/com/connection_point.h"
#include "platform/com/proxy.h"

namespace audio {

inline constexpr com::Guid kConverterEventsIid = com::Guid::Parse("{3F0A6C51-7E2B-4C1D-9A57-6B1E20A4C102}");
inline constexpr com::Guid kRecorderEventsIid = com::Guid::Parse("{3F0A6C51-7E2B-4C1D-9A57-6B1E20A4C103}");

namespace converter_id {
inline constexpr com::DispId kConvert = 1, kProgressTotal = 2, kProgressDone = 3, kIsConverting = 4,
                             kListBitrates = 5, kListGenres = 6, kSetTags = 7, kAbort = 8,
                             kGetRecordFormat = 9, kFinishRecording = 12, kBitrate = 13, kEncoderDll = 14,
                             kConvertedPath = 15;
inline constexpr com::DispId kMessageRaised = 1, kConversionComplete = 3, kBitrateListed = 4,
                             kGenreListed = 5;
}  // namespace converter_id

namespace recorder_id {
inline constexpr com::DispId kListDevices = 1, kInitialize = 2, kStartRecording = 3, kStopRecording = 4,
                             kSetup = 5, kRecordedBytes = 6, kIsRecording = 7;
inline constexpr com::DispId kRecordingError = 1, kDeviceListed = 2;
}  // namespace recorder_id

class ConverterComponent : public com::DispatchObject<ConverterComponent, com::IConnectionPointContainer>,
                           public ConverterEvents,
                           public std::enable_shared_from_this<ConverterComponent> {
 public:
  ConverterComponent();
  ~ConverterComponent() override;
  static const com::DispatchTable<ConverterComponent>& Members();
  com::ConnectionPoint* FindConnectionPoint(const com::Guid& iid) override;

  void MessageRaised(const std::string& text) override;
  void ConversionComplete() override;

 private:
  com::ConnectionPoint events_{kConverterEventsIid};
  EventRelay relay_;
  std::unique_ptr<ConverterEngine> engine_;
};

class RecorderComponent : public com::DispatchObject<RecorderComponent, com::IConnectionPointContainer>,
                          public RecorderEvents,
                          public std::enable_shared_from_this<RecorderComponent> {
 public:
  // `source` as RecorderEngine takes it.
  explicit RecorderComponent(std::string source = {});
  ~RecorderComponent() override;
  static const com::DispatchTable<RecorderComponent>& Members();
  com::ConnectionPoint* FindConnectionPoint(const com::Guid& iid) override;

  void RecordingError(const std::string& text) override;
  void DeviceListed(const std::string& name) override;

 private:
  com::ConnectionPoint events_{kRecorderEventsIid};
  EventRelay relay_;
  std::unique_ptr<RecorderEngine> engine_;
};

class ConverterProxy : public com::Proxy {
 public:
  using com::Proxy::Proxy;
  void Convert(const std::string& wavPath, const std::string& mp3Path) const;
  std::string ConvertedPath() const;
  double ProgressTotal() const;
  double ProgressDone() const;
  bool IsConverting() const;
  void ListBitrates() const;
  void ListGenres() const;
  void SetTags(const std::string& album, const std::string& artist, const std::string& title,
               const std::string& year, int32_t genre) const;
  void Abort() const;
  RecordFormat GetRecordFormat() const;
  void FinishRecording(const std::string& path) const;
  void SetBitrate(int32_t kbps) const;
  void SetEncoderDll(const std::string& name) const;
};

class RecorderProxy : public com::Proxy {
 public:
  using com::Proxy::Proxy;
  void ListDevices() const;
  int32_t Initialize() const;
  void StartRecording(const std::string& device, const std::string& path, const RecordFormat& format) const;
  void StopRecording() const;
  int32_t Setup(const std::string& text) const;
  double RecordedBytes() const;
  bool IsRecording() const;
};

}  // namespace audio
