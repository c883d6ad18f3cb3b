#pragma once
// The full name of a type as the game writes it in object names and log lines:
// namespaces joined with "." ("Onboarding.OverlayOnboarding").
#include <string>
#include <typeinfo>

namespace ZarnothUtils {

std::string FullTypeName(const std::type_info& type);
template <class T>
std::string FullTypeName() {
  return FullTypeName(typeid(T));
}

}  // namespace ZarnothUtils
