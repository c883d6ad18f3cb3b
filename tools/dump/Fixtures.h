#pragma once
// The small files under tests/fixtures/level, made from code so they can be remade at will.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dump {

// File name -> bytes.
std::map<std::string, std::vector<uint8_t>> MakeFixtures();

}  // namespace dump
