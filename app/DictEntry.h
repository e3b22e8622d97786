#pragma once

#include <functional>
#include <string>

struct TDict;

/// Finds a program by its bare name as the desktop would start it; empty when there is none.
using TProgramFinder = std::function<std::string(const std::string &name)>;

/// The program finder of this system: the folders of $PATH, in order.
std::string FindProgramOnPath(const std::string &name);

/// Takes the program line typed for an outside dictionary: a web address, or a command line
/// whose program is the quoted text at its start, else the text up to its first blank (the
/// whole of a line ending in ".exe"). A bare program name is stored as the program that the
/// finder finds for it, so that the entry can tell later whether its program is still there.
/// Throws EQvError with the message for the user when the line is shorter than two characters
/// or its opening quote is never closed; the entry is then unchanged.
void SetDictProgramLine(TDict &dict, const std::string &line,
                        const TProgramFinder &findProgram = FindProgramOnPath);
