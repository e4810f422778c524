// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh temporary working directory for one test; the process works inside it until the
// object is destroyed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace taliven::test {

class TempWorkDir {
  public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    // Writes a file (bytes) relative to the directory.
    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;  // "" when missing
    bool exists(const std::string& name) const;

  private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// Path of a file of the reference data beside the project (the real catalogue).
std::string sharedData(const std::string& name);
// Path of a file of the project's sources (sample data, fixtures).
std::string sourcePath(const std::string& relative);

}  // namespace taliven::test
