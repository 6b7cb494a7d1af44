// The Meridane library as a host meets it: registered into a temporary
// registry store and loaded by ProgID (this test does not link it), its control
// on a pseudo-terminal that plays the GPS receiver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "nmea/core/nmea_proxy.h"
#include "nmea/sentences/objects/sentence_objects.h"
#include "platform/com/class_registry.h"
#include "platform/com/create.h"
#include "platform/oa/date.h"
#include "platform/testing/loop_wait.h"
#include "platform/testing/pty_peer.h"
#include "platform/testing/temporary_registry_store.h"

namespace {

constexpr int kPort = 5;
const std::string kRmc = "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68\r\n";
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

class MeridaneLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        com::SetClassRegistry(nullptr);
        ASSERT_EQ(com::RegisterLibrary(MERIDANE_PATH), com::kOk);
    }
    void TearDown() override { EXPECT_EQ(com::UnregisterLibrary(MERIDANE_PATH), com::kOk); }

    testing::TemporaryRegistryStore store_;
};

TEST_F(MeridaneLibrary, RegistersEveryClassUnderItsProgId) {
    const char* const classes[] = {
        "NMEA",  "NMEADevice", "NMEAResources", "RMC",          "WPL",             "BOD",
        "GLL",   "RMB",        "GGA",           "GSV",          "GSA",             "PGRME",
        "PGRMC", "PGRMM",      "PGRMZ",         "PSLIB",        "NMEASentence",    "NMEAProSentence",
        "GSASatellite", "GSASatellites", "GSVSatellite", "GSVSatellites", "NMEAPropertyPage",
    };
    auto registry = com::GetClassRegistry();
    for (const char* name : classes) {
        const std::string progId = std::string("Navrel.") + name;
        auto clsid = registry->Read(progId + "\\CLSID", "");
        if (!clsid) clsid = registry->Read(*registry->Read(progId + "\\CurVer", "") + "\\CLSID", "");
        ASSERT_TRUE(clsid) << progId;
        EXPECT_EQ(registry->Read("CLSID\\" + *clsid + "\\InprocServer32", ""), std::string(MERIDANE_PATH)) << progId;
        EXPECT_NE(com::CreateObject(progId), nullptr) << progId;
    }
    // A host without the classes in process finds the control through the store.
    auto factory = com::GetClassObjectFromRegistry(nmea::kNMEAClsid);
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(com::QueryInterface<com::IDispatch>(factory->CreateInstance()), nullptr);
}

TEST_F(MeridaneLibrary, TheLookupClassAnswersFromTheTables) {
    com::Proxy resources(com::CreateObject("Navrel.NMEAResources"));
    com::Args gp{oa::Variant("GP")};
    EXPECT_EQ(resources.CallByName("GetTalkerDescription", gp), oa::Variant("Global Positioning System (GPS)"));
    com::Args grm{oa::Variant("GRM")};
    EXPECT_NE(resources.CallByName("GetManufacturerDescription", grm), oa::Variant(""));
    com::Args wgs84{oa::Variant(int16_t{100})};
    EXPECT_EQ(resources.CallByName("GetDatum", wgs84), oa::Variant("WORLD GEODETIC SYSTEM 1984"));
}

struct Heard {
    com::DispatchPtr sentence;
    std::thread::id thread;
};

TEST_F(MeridaneLibrary, SentencesFromTheReceiverReachTheHostAsPopulatedObjects) {
    testing::PtyPeer peer;
    peer.MapAs(kPort);
    nmea::NMEAProxy control = nmea::NMEAProxy::Create();
    std::vector<Heard> heard;
    com::Connection connection = control.Advise([&](const com::DispatchPtr& sentence) {
        heard.push_back({sentence, std::this_thread::get_id()});
    });
    const std::filesystem::path capture = store_.Folder() / "capture.nmea";
    control.SetCaptureFile(capture.string());
    control.SetPortNumber(kPort);
    control.SetBaudRate(nmea::Baud4800);
    control.ClosePort();
    control.OpenPort();
    EXPECT_EQ(control.PortNumber(), kPort);
    EXPECT_EQ(control.BaudRate(), nmea::Baud4800);
    EXPECT_EQ(control.CaptureFile(), capture.string());
    EXPECT_EQ(control.TraceFile(), "");
    EXPECT_TRUE(control.TypeSupported("rmc"));
    EXPECT_FALSE(control.TypeSupported("XTE"));

    peer.Write("noise\r\n" + kRmc.substr(0, 30));
    peer.Write(kRmc.substr(30) + kGga);
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return heard.size() >= 2; }));
    ASSERT_EQ(heard.size(), 2u);
    for (const Heard& h : heard) EXPECT_EQ(h.thread, std::this_thread::get_id());

    // Read late-bound by name, as a host without the type library reads it.
    com::IDispatch& rmc = *heard[0].sentence;
    oa::Variant typeId;
    com::Args none;
    rmc.Invoke(rmc.GetIDsOfNames("TypeID"), com::kPropertyGet, none, &typeId);
    EXPECT_EQ(typeId, oa::Variant("RMC"));
    com::Proxy byName(heard[0].sentence);
    EXPECT_EQ(byName.GetByName("TalkerDescription"), oa::Variant("Global Positioning System (GPS)"));

    // And through the class's own interface.
    auto typed = com::QueryInterface<nmea::_RMC>(heard[0].sentence);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->TypeID(), "RMC");
    EXPECT_EQ(typed->TalkerDescription(), "Global Positioning System (GPS)");
    EXPECT_NEAR(typed->Latitude(), 49 + 16.45 / 60, 1e-9);
    EXPECT_NEAR(typed->Longitude(), -(123 + 11.12 / 60), 1e-9);
    // A two-digit year is read around the build year: 94 is 1994 while the build
    // is from 1994 to 2043.
    EXPECT_DOUBLE_EQ(typed->DateTime(), (oa::DateSerial(1994, 11, 19) + oa::TimeSerial(22, 54, 46).Value()).Value());
    EXPECT_FALSE(typed->NavigationWarning());

    com::Proxy gga(heard[1].sentence);
    EXPECT_EQ(gga.GetByName("TypeID"), oa::Variant("GGA"));
    EXPECT_EQ(gga.GetByName("TypeDescription"), oa::Variant("Global Positioning System Fix Data"));
    EXPECT_EQ(com::QueryInterface<nmea::_RMC>(heard[1].sentence), nullptr);

    // Each framed sentence is one capture line, its own carriage return kept.
    std::ifstream in(capture, std::ios::binary);
    const std::string captured((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(captured, kRmc.substr(0, kRmc.size() - 1) + "\r\n" + kGga.substr(0, kGga.size() - 1) + "\r\n");

    control.Send("abc");
    EXPECT_EQ(peer.Read(3), "abc");
    control.ClosePort();
}

}  // namespace
