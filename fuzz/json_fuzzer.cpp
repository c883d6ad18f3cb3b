// Reads arbitrary text as a record with a polymorphic member: only the listed "$type" names may
// build objects; everything else is a clean error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/json/JsonUtil.h"

using namespace ZarnothUtils;

namespace {

struct Base {
  virtual ~Base() = default;
  int v = 0;
};
struct Derived : Base {
  std::string s;
};
void to_json(Json& j, const Base& b) { j = Json{{"v", b.v}}; }
void from_json(const Json& j, Base& b) { b.v = j.value("v", 0); }
void to_json(Json& j, const Derived& d) {
  to_json(j, static_cast<const Base&>(d));
  j["s"] = d.s;
}
void from_json(const Json& j, Derived& d) {
  from_json(j, static_cast<Base&>(d));
  d.s = j.value("s", std::string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    JsonTypes<Base>::Register<Base>("Base");
    JsonTypes<Base>::Register<Derived>("Derived");
    return true;
  }();
  (void)registered;
  try {
    Json j = Json::parse(data, data + size);
    auto object = JsonTypes<Base>::Read(j);
    Json back;
    JsonTypes<Base>::Write(back, object);
    (void)back.dump();
  } catch (const std::exception&) {}
  return 0;
}
