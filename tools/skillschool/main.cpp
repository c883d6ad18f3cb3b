// glimra-skillschool: the skill school's content.
//
//   glimra-skillschool --check CONTENT_DIR   the shipped skills, signs, packs, courses and terms
//                                            (exit 1, a line a fault)
//   glimra-skillschool art SOURCE_DIR OUT    the pictures listed in SOURCE_DIR/art.csv
//
// art.csv lists "NAME,FILE.svg,WIDTH,HEIGHT": the SVG drawn at that size into OUT/NAME.png, NAME a
// resource path such as "Drillyard/Signs/Brake". Lines starting with # are comments. The same
// sources give the same bytes on every run.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SkillSchoolCheck.h"
#include "SvgAtlas.h"
#include "engine/render/RenderTexture.h"
#include "foundation/util/CliExit.h"

namespace fs = std::filesystem;

namespace {

// With each side held to this, a picture is at most 2048 * 2048 = 4,194,304 pixels, which is 16
// MiB at the four bytes a pixel that DrawArt copies.
constexpr int kMaxSize = 2048;

struct Art {
  std::string name, file;
  int width = 0, height = 0;
};

// Appends the listed pictures to arts in file order and stops at the first bad line with a
// message. On false the lines before the bad one are still in arts, so the caller must drop the
// list. DrawArt draws only after the whole list has passed, so a bad line means that no picture is
// written.
bool ReadList(const fs::path& csv, std::vector<Art>& arts) {
  std::ifstream in(csv);
  if (!in) {
    std::cerr << "glimra-skillschool: cannot read " << csv.string() << "\n";
    return false;
  }
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // getline keeps the carriage return of a Windows line ending; left in, a blank line would
    // count as a line with one cell and be refused.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream split(line);
    // There is no quoting: a comma always ends a cell, so neither a name nor a file can hold one.
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    // Returns false so that a caller can report and leave in one statement. n counts blank and
    // comment lines too, so it matches the line number an editor shows.
    const auto bad = [&](const std::string& why) {
      std::cerr << "glimra-skillschool: " << csv.string() << ":" << n << ": " << why << "\n";
      return false;
    };
    if (cells.size() != 4) return bad("expected \"name,file.svg,width,height\"");
    Art art{cells[0], cells[1]};
    // A resource path of plain names: no way out of the output folder.
    std::stringstream parts(art.name);
    bool plain = !art.name.empty();
    // An empty first part means a leading slash, as in "/Signs/Brake"; joined to the output
    // folder, such an absolute path would replace the folder.
    for (std::string part; std::getline(parts, part, '/');)
      plain = plain && !part.empty() && part != "." && part != ".." && part.find('\\') == std::string::npos;
    if (!plain || art.file.find_first_of("/\\") != std::string::npos || !art.file.ends_with(".svg"))
      return bad("the name must be a resource path and the file an SVG in the source folder");
    try {
      art.width = std::stoi(cells[2]);
      art.height = std::stoi(cells[3]);
    } catch (const std::exception&) {
      return bad("the size must be two whole numbers");
    }
    // DrawArt casts these to size_t and indexes the first pixel, so zero and negative sizes have
    // to stop here.
    if (art.width < 1 || art.height < 1 || art.width > kMaxSize || art.height > kMaxSize)
      return bad("the size must be 1 to " + std::to_string(kMaxSize) + " pixels each way");
    // Two lines of one name would write the same PNG, the later over the earlier.
    for (const Art& other : arts)
      if (other.name == art.name) return bad("\"" + art.name + "\" is listed twice");
    arts.push_back(art);
  }
  return true;
}

// Returns the exit code. It stops at the first picture that fails; those already written stay.
int DrawArt(const fs::path& source, const fs::path& out) {
  std::vector<Art> arts;
  if (!ReadList(source / "art.csv", arts)) return 1;
  for (const Art& art : arts) {
    std::vector<engine::Color32> px;
    if (!svgatlas::DrawSvg(source / art.file, art.width, art.height, px)) return 1;
    // The PNG writer takes the bottom row first.
    const size_t w = static_cast<size_t>(art.width);
    // Row y goes to height - 1 - y: of four rows, 0 goes to 3 and 1 to 2.
    std::vector<engine::Color32> rows(px.size());
    for (int y = 0; y < art.height; ++y)
      std::memcpy(&rows[static_cast<size_t>(art.height - 1 - y) * w], &px[static_cast<size_t>(y) * w], w * 4);
    const fs::path png = out / (art.name + ".png");
    std::error_code ec;
    // The name may hold folders that do not exist yet. The error_code form is used because main
    // calls DrawArt outside its try block, where a throw would end the program without this
    // message.
    fs::create_directories(png.parent_path(), ec);
    if (ec || !engine::WritePNG(png.string(), art.width, art.height, rows.data(), false)) {
      std::cerr << "glimra-skillschool: cannot write " << png.string() << "\n";
      return 1;
    }
  }
  std::cout << arts.size() << " pictures\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The skill school's content: --check a content folder, or draw its pictures (art)",
               "glimra-skillschool"};
  std::string check;
  app.add_option("--check", check, "Check the skill school's content in this content folder (e.g. data)");
  auto* art = app.add_subcommand("art", "Draw the pictures listed in SOURCE_DIR/art.csv into OUT");
  std::string source, out;
  art->add_option("SOURCE_DIR", source, "the SVG sources with art.csv (data/Drillyard/src)")->required();
  art->add_option("OUT", out, "the content folder the resource paths start in (data)")->required();
  app.require_subcommand(0, 1);
  GLIMRA_CLI_PARSE(app, argc, argv);
  // The subcommand is looked at first, so when both are given --check does not run.
  if (art->parsed()) return DrawArt(source, out);
  if (check.empty()) {
    std::cerr << "glimra-skillschool: nothing to do (--check DIR or art SOURCE_DIR OUT)\n";
    // 2 marks a call with nothing to do, apart from the 1 of faults and failures.
    return 2;
  }
  try {
    const auto faults = skillschool::Check(check);
    for (const std::string& f : faults) std::cout << f << "\n";
    if (!faults.empty()) return 1;
  } catch (const std::exception& e) {
    std::cerr << "glimra-skillschool: " << e.what() << "\n";
    return 1;
  }
  std::cout << "ok\n";
  return 0;
}
