#pragma once
// Shared set-up of the place tests: a fresh home folder, the small city list of
// tests/data/place as the bundle, and a loopback content server answering the
// nearby-towns and observing-conditions pages in the mode a test picks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

enum class ServerMode {
  Normal,       // a dictionary for the place asked for
  Shifted,      // the place asked for, plus 0.0002° of latitude
  OtherPlace,   // a dictionary for a place 1° away
  NotFound,     // HTTP 404
  ServerError,  // HTTP 500
  Status599,    // HTTP 599 with a valid body
  NoContent,    // HTTP 204
  Garbage,      // 200 with bytes that are no property list
  ArrayPlist,   // 200 with a property-list array
  Truncated,    // 200 whose body stops half-way
  Slow,         // answers after the test is over
  Hostile,      // a binary property list: the right place and keys, and values no settings file holds
};

class PlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::setBundle(VELMORA_TEST_DATA_DIR "/place");
    auto answer = [this](const char* kind) {
      return [this, kind](const httplib::Request& req, httplib::Response& res) { reply(kind, req, res); };
    };
    server_.server().Get("/cities.php", answer("towns"));
    server_.server().Get("/velmoraObservationConditions.php", answer("conditions"));
    server_.start();
    setenv("VELMORA_CONTENT_SERVER", server_.base().c_str(), 1);
  }

  void TearDown() override {
    unsetenv("VELMORA_CONTENT_SERVER");
    // Saved now rather than at exit, when the home folder is gone.
    UserDefaults::standard().synchronize();
  }

  void reply(const char* kind, const httplib::Request& req, httplib::Response& res) {
    double lat = std::atof(req.get_param_value("latitude").c_str());
    double lon = std::atof(req.get_param_value("longitude").c_str());
    ServerMode m = mode;
    if (m == ServerMode::Slow) {
      server_.holdFor(10.0);
      return;
    }
    if (m == ServerMode::Shifted) lat += 0.0002;
    if (m == ServerMode::OtherPlace) lat += 1.0;
    Value::Dictionary answer{{"Latitude", lat}, {"Longitude", lon}};
    if (std::string(kind) == "towns") {
      answer.set("Cities", Value(Value::Array{Value(Value::Dictionary{
                               {"Name", "Lumen"}, {"Distance", 12.5}, {"Azimuth", 135.0}, {"Luminosity", 6000.0}})}));
    } else {
      answer.set("lightPollution", Value(Value::Dictionary{{"bortleScale", 4.5}, {"magarcsec", 21.1}, {"mcdm2", 0.6}}));
    }
    if (m == ServerMode::Hostile) {
      using namespace std::string_literals;
      Value::Dictionary light = answer.get("lightPollution").dictionary();
      light.set("note", "dark\0"s);
      answer.set("lightPollution", Value(std::move(light)));
      Value::Dictionary day{{"timestamp", 1.7e9}, {"rain", 0}, {"snow", 0}, {"clouds", 1}, {"icon", "x\0"s}};
      day.set("sunrise", Value::date(1e300));
      answer.set("weather", Value(Value::Array{Value(day), Value("not a day"), Value(day), Value(day), Value(day)}));
      answer.set("bad\0key"s, 1);
      answer.set("cached", Value::date(std::nan("")));
      res.set_content(writeBinaryPropertyList(Value(std::move(answer))).value(), "application/octet-stream");
      return;
    }
    std::string body = writeXmlPropertyList(Value(std::move(answer))).value();
    switch (m) {
      case ServerMode::NotFound: res.status = 404; break;
      case ServerMode::ServerError: res.status = 500; break;
      case ServerMode::Status599: res.status = 599; break;
      case ServerMode::NoContent: res.status = 204; return;
      case ServerMode::Garbage: body = "<html>gateway says no</html>"; break;
      case ServerMode::ArrayPlist: body = writeXmlPropertyList(Value(Value::Array{Value(1)})).value(); break;
      case ServerMode::Truncated: {
        std::string half = body.substr(0, body.size() / 2);
        res.set_content_provider(body.size(), "application/xml",
                                 [half](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset > 0) return false;
                                   sink.write(half.data(), half.size());
                                   return true;
                                 });
        return;
      }
      default: break;
    }
    res.set_content(body, "application/xml");
  }

  std::string cachesFolder() const { return home_.file("Caches"); }

  TemporaryHome home_{"place"};
  LoopbackHttpServer server_;
  std::atomic<ServerMode> mode{ServerMode::Normal};
};

}  // namespace velmora::testing
