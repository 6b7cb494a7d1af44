// The mixer control loaded by ProgID from its own library and driven by
// dispatch id, over an in-memory mixer.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

#include "controls/mixwell/sound_card_proxy.h"
#include "platform/com/class_registry.h"
#include "platform/com/connection_point.h"
#include "platform/com/create.h"
#include "platform/msg/loop.h"
#include "platform/testing/memory_mixer.h"
#include "platform/testing/temporary_registry_store.h"

namespace {

constexpr com::Guid kSoundCardEvents = com::Guid::Parse("{4B7E2D91-6C3A-4F0E-9A55-2E81D0C7B311}");
constexpr com::DispId kCardName = 1, kCardIndex = 2, kUseOutputLines = 3, kUseInputLines = 4,
                      kLineIndex = 5, kVolume = 7, kLineName = 8, kLineCount = 9,
                      kHasVolumeSlider = 11;
// Raw channel values of the master volume control as the in-memory mixer numbers it.
constexpr uint32_t kMasterVolume = 0;

class SoundCard : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        store_ = std::make_unique<testing::TemporaryRegistryStore>();
        com::SetClassRegistry(nullptr);
        ASSERT_EQ(com::RegisterLibrary(MIXWELL_PATH), com::kOk);
    }
    static void TearDownTestSuite() {
        com::UnregisterLibrary(MIXWELL_PATH);
        store_.reset();
    }
    void SetUp() override {
        mixer_ = std::make_shared<testing::MemoryMixer>();
        mixer_->AddDevice("Card Zero");
        mixer_->AddDevice("Card One");
        audio::SetMixerBackend(mixer_);
        object_ = com::CreateObject(controls::kSoundCardProgId);
        card_ = controls::SoundCardProxy(object_);
        proxy_ = com::Proxy(object_);
    }
    void TearDown() override {
        card_ = {};
        proxy_ = {};
        object_.reset();
        msg::DoEvents();
    }

    // What the host does when the operator picks a card: card, speakers, master line.
    void ChooseCard(int32_t index) {
        card_.SetCardIndex(index);
        card_.SetUseOutputLines(true);
        card_.SetLineIndex(0);
    }

    static inline std::unique_ptr<testing::TemporaryRegistryStore> store_;
    std::shared_ptr<testing::MemoryMixer> mixer_;
    com::DispatchPtr object_;
    controls::SoundCardProxy card_;
    com::Proxy proxy_;
};

// The class key names the library's toolbox bitmap 102.
TEST(MixwellRegistration, TheClassKeyNamesToolboxBitmap102) {
    auto registry = std::make_shared<com::MemoryClassRegistry>();
    com::SetClassRegistry(registry);
    ASSERT_EQ(com::RegisterLibrary(MIXWELL_PATH), com::kOk);
    const std::string clsid = registry->Read(std::string(controls::kSoundCardProgId) + "\\CLSID", "").value_or("");
    const std::string value = registry->Read("CLSID\\" + clsid + "\\ToolboxBitmap32", "").value_or("");
    com::SetClassRegistry(nullptr);
    EXPECT_FALSE(clsid.empty());
    ASSERT_GE(value.size(), 5u);
    EXPECT_EQ(value.substr(value.size() - 5), ", 102") << value;
    EXPECT_NE(value.find("mixwell"), std::string::npos) << value;
}

TEST_F(SoundCard, BeforeAnyCardIsChosen) {
    EXPECT_EQ(com::VariantAs<int32_t>(proxy_.Get(kCardIndex)), -1);
    EXPECT_TRUE(com::VariantAs<bool>(proxy_.Get(kHasVolumeSlider)));
    EXPECT_TRUE(card_.Volume().IsEmpty());
    card_.SetVolume(80);
    EXPECT_TRUE(mixer_->sets.empty());
    EXPECT_EQ(com::VariantAs<std::string>(proxy_.Get(kCardName)), "Card Zero");
}

TEST_F(SoundCard, VolumeFormulas) {
    ChooseCard(1);
    struct Case {
        double put;
        uint32_t raw;
        double reads;
    };
    const Case cases[] = {
        {100, 65534, 100},  {150, 65534, 100},         {-3, 0, 0.001526},
        {50, 32767, 50.00076}, {0.5, 327, 0.500496},     {55.00076, 36044, 55.001145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.put);
        card_.SetVolume(c.put);
        ASSERT_FALSE(mixer_->sets.empty());
        EXPECT_EQ(mixer_->sets.back().device, 1u);
        EXPECT_EQ(mixer_->sets.back().values, (std::vector<uint32_t>{c.raw, c.raw}));
        EXPECT_NEAR(com::VariantAs<double>(card_.Volume()), c.reads, 0.00005);
    }
    // A value that is no number counts as 0.
    proxy_.Put(kVolume, "loud");
    EXPECT_EQ(mixer_->sets.back().values, (std::vector<uint32_t>{0, 0}));
    proxy_.Put(kVolume, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(mixer_->sets.back().values, (std::vector<uint32_t>{0, 0}));
    // The remote's "U": five above what the card reads.
    card_.SetVolume(50);
    card_.SetVolume(com::VariantAs<double>(card_.Volume()) + 5);
    EXPECT_EQ(mixer_->sets.back().values, (std::vector<uint32_t>{36044, 36044}));
}

TEST_F(SoundCard, CardIndexAndLines) {
    ChooseCard(1);
    mixer_->sets.clear();
    card_.SetCardIndex(1);  // the same value does nothing
    EXPECT_EQ(mixer_->OpenHandles(), 1u);
    EXPECT_EQ(com::VariantAs<int32_t>(proxy_.Get(kLineCount)), 2);
    EXPECT_EQ(com::VariantAs<std::string>(proxy_.Get(kCardName)), "Card One");
    // LineName counts source lines from 0, LineIndex counts the destination as 0.
    EXPECT_EQ(com::VariantAs<std::string>(proxy_.Get(kLineName)), "PCM");
    card_.SetLineIndex(2);
    EXPECT_EQ(com::VariantAs<std::string>(proxy_.Get(kLineName)), "");
    card_.SetVolume(100);
    EXPECT_EQ(mixer_->device(1).speakers[2].volume, (std::vector<uint32_t>{65534, 65534}));
    // An unknown line keeps the earlier selection.
    card_.SetLineIndex(9);
    card_.SetVolume(0);
    EXPECT_EQ(mixer_->device(1).speakers[2].volume, (std::vector<uint32_t>{0, 0}));
    // A new card closes the old device and holds no volume control until a line is chosen.
    card_.SetCardIndex(0);
    EXPECT_EQ(mixer_->OpenHandles(), 1u);
    EXPECT_TRUE(card_.Volume().IsEmpty());
}

TEST_F(SoundCard, OutputAndInputFlags) {
    struct Case {
        com::DispId member;
        int16_t put;
        int16_t outputFlag;
        bool inputLines;
    };
    const Case cases[] = {
        {kUseInputLines, -1, 0, true}, {kUseInputLines, 0, -1, false}, {kUseInputLines, 1, -1, false},
        {kUseOutputLines, 1, 1, true}, {kUseOutputLines, -1, -1, false},
    };
    for (const Case& c : cases) {
        proxy_.Put(c.member, c.put);
        EXPECT_EQ(com::VariantAs<int16_t>(proxy_.Get(kUseOutputLines)), c.outputFlag) << c.put;
        EXPECT_EQ(com::VariantAs<bool>(proxy_.Get(kUseInputLines)), c.inputLines) << c.put;
    }
    // Output flag 1 is not -1: the wave-in destination is chosen.
    proxy_.Put(kUseOutputLines, int16_t{1});
    card_.SetCardIndex(0);
    EXPECT_EQ(com::VariantAs<int32_t>(proxy_.Get(kLineCount)), 1);
}

TEST_F(SoundCard, DeviceNames) {
    EXPECT_EQ(card_.GetAudioDeviceCount(), 2);
    EXPECT_EQ(card_.GetAudioDeviceName(1), "Card One");
    EXPECT_EQ(card_.GetAudioDeviceName(2), "");
    EXPECT_EQ(card_.GetAudioDeviceName(-1), "");
    mixer_->device(0).capsFail = true;
    EXPECT_EQ(card_.GetAudioDeviceName(0), "");
    EXPECT_EQ(mixer_->OpenHandles(), 0u);
}

TEST_F(SoundCard, EveryChangeOfTheOpenMixerRaisesVolumeChanged) {
    int changes = 0;
    auto sink = std::make_shared<com::EventSink>();
    sink->On(1, [&](com::Args&) { ++changes; });
    com::Connection connection(object_, kSoundCardEvents, sink);
    ChooseCard(0);
    card_.SetVolume(30);
    msg::DoEvents();
    EXPECT_EQ(changes, 1);
    // Another program mutes the master: the control hears of it too.
    mixer_->ExternalChange(0, true, 0, true, 1);
    mixer_->ExternalChange(1, true, 0, true, 1);  // a card that is not open
    msg::DoEvents();
    EXPECT_EQ(changes, 2);
    connection.Disconnect();
}

TEST_F(SoundCard, AChosenCardThatCannotOpenLeavesNoLineOnDeviceZero) {
    mixer_->device(1).openFail = true;
    ChooseCard(1);
    card_.SetVolume(90);
    EXPECT_TRUE(mixer_->sets.empty());
    EXPECT_EQ(mixer_->device(0).speakers[kMasterVolume].volume, (std::vector<uint32_t>{40000, 40000}));
    // Choosing a card that opens brings the volume back.
    ChooseCard(0);
    card_.SetVolume(90);
    EXPECT_EQ(mixer_->sets.size(), 1u);
}

}  // namespace
