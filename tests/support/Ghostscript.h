#pragma once

// Rendering the scripter's PostScript with the real Ghostscript, for tests that check what a
// page shows rather than the text of the commands.

#include "tests/support/RunProgram.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline bool HaveGhostscript()
{
    return RunProgram({"gs", "-q", "-dNODISPLAY", "-dBATCH", "-c", "quit"}) == 0;
}

/// The head of an EPS file on a square page of the given side in points, with the procedures
/// that the EPS export defines before the scripter's commands.
inline std::string EpsProlog(int side)
{
    const std::string size = std::to_string(side);
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + size + " " + size + "\n" + R"(/h 7 def
/b {4 dict begin /y exch def /x exch def /w exch def /ht exch def
  newpath x y moveto w 0 rlineto 0 ht rlineto w neg 0 rlineto closepath
  gsave fill grestore stroke end} bind def
/d {3 -1 roll dup stringwidth pop 2 div 3 -1 roll exch sub 3 -1 roll h add moveto show} bind def
/n {h add moveto show} bind def
/cn {dup stringwidth pop 2 div neg} bind def
/rt {dup stringwidth pop neg} bind def
/a {add} bind def
/m {moveto} bind def
/t {lineto} bind def
/s {stroke} bind def
/p {closepath gsave fill grestore stroke} bind def
/sh {show} bind def
/st {setrgbcolor} bind def
/sf {findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall
  /Encoding ISOLatin1Encoding def currentdict end /QvLatin1 exch definefont} bind def
)";
}

/// Writes the prolog, any set-up, the command lines and "showpage" to an EPS file.
inline void WriteEpsFile(const std::string &path, const std::string &prolog,
                         const std::vector<std::string> &lines)
{
    std::ofstream file(path, std::ios::binary);
    file << prolog;
    for (const std::string &line : lines)
        file << line << '\n';
    file << "showpage\n";
}

/// Renders an EPS file with Ghostscript at one pixel a point into a binary PPM of side x side
/// pixels; true when Ghostscript succeeded.
inline bool RenderEpsToPpm(const std::string &eps, int side, const std::string &ppm)
{
    const std::string size = std::to_string(side);
    return RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72",
                       "-g" + size + "x" + size, "-sOutputFile=" + ppm, eps}) == 0;
}

/// A binary PPM read whole: the colour of a pixel, x from the left, y from the top.
class TPpmImage
{
public:
    explicit TPpmImage(const std::string &path)
    {
        std::ifstream file(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        file >> magic;
        // Header fields, skipping the comment lines that Ghostscript writes between them.
        const auto field = [&file](int &value) {
            while ((file >> std::ws).peek() == '#')
                file.ignore(1 << 16, '\n');
            file >> value;
        };
        field(width_);
        field(height_);
        field(maximum);
        file.get();
        if (magic == "P6")
            data_.assign(std::istreambuf_iterator<char>(file), {});
    }

    /// The red, green and blue of a pixel; all -1 outside the picture.
    std::array<int, 3> Pixel(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || at + 2 >= data_.size())
            return {-1, -1, -1};
        return {static_cast<uint8_t>(data_[at]), static_cast<uint8_t>(data_[at + 1]),
                static_cast<uint8_t>(data_[at + 2])};
    }

    /// The mean of a pixel's three components; -1 outside the picture.
    int Grey(int x, int y) const
    {
        const std::array<int, 3> rgb = Pixel(x, y);
        return (rgb[0] + rgb[1] + rgb[2]) / 3;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::string data_;
};
