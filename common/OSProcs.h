#pragma once

#include "platform/Graphics.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class TRegistry;

/// The "No URLs" option: while set, OpenUrl opens nothing. Set by the main window at start.
extern std::atomic<bool> NoUrls;

/// Creates a new, empty file with an unpredictable name that begins with "qvn" in the temporary
/// folder, readable by its user alone, and returns its full name. The caller uses and deletes it.
/// Throws EFileError when no file can be made.
std::string MakeTempFileName();

/// Whether the program may write the machine-wide hive; asked once, without writing anything,
/// and the answer kept for the rest of the process.
bool CanWriteLocalMachine();

/// The folder of a folder code 0 to 22, ending with "/": the XDG folder that serves the purpose,
/// "/opt/" or the machine-wide "ProgramFilesDir" value for the program files (19), the temporary
/// folder (20). Codes of folders this system does not have throw EQvError.
std::string GetSpecialFolder(int folderCode);

/// Total and free physical memory in bytes; a figure beyond a signed 32-bit number gives
/// 2147483647.
int32_t TotalPhysicalMemory();
int32_t AvailablePhysicalMemory();
/// A byte count as the memory figures give it.
int32_t MemoryFigure(uint64_t bytes);

/// The integer value of that name under the registry object's open key; when it is missing or of
/// another type, the default is written under that name and returned. Errors while writing reach
/// the caller.
int ReadRegInteger(TRegistry &reg, const std::string &name, int defaultValue);

/// Deletes a file (never a folder), whatever its permissions; false when it could not.
bool ForceDeleteFile(const std::string &fileName);

/// Opens an address in the user's browser or mail program, or a local file or other address
/// with the desktop's handler. The Qt layer installs one; tests install a fake. Until one is
/// installed OpenUrl opens nothing.
using UrlOpener = std::function<void(const std::string &address)>;
/// Installs the opener; returns the previous one.
UrlOpener SetUrlOpener(UrlOpener opener);
/// Asks the user whether an address that is neither a web nor a mail address opens. The Qt
/// layer installs one; tests install a fake. Until one is installed such an address never
/// opens.
using UrlQuestion = std::function<bool(const std::string &address)>;
/// Installs the question; returns the previous one.
UrlQuestion SetUrlQuestion(UrlQuestion question);

/// Opens an address: http, https and mailto addresses at once, anything else (another scheme,
/// a local path) only after the user agreed. A web address without a path or query gets
/// "/?QV"; a text without a scheme gets "http://". Nothing happens while NoUrls is set.
void OpenUrl(const std::string &address);
/// Opens an address exactly as given, whatever NoUrls says: http, https and mailto addresses at
/// once, anything else only after the user agreed.
void OpenAddress(const std::string &address);
/// Opens a file the program has just written for the user to look at (an exported web page)
/// with the desktop's handler, at once: it comes from no outside source, so the user is not
/// asked, and the "No URLs" option, which is about the web, does not hold it back.
void OpenOwnFile(const std::string &fileName);

/// The form's rectangle moved, at its size, into the work area: a left or top edge outside the
/// area goes to the area's edge; otherwise a form reaching past the right or bottom edge ends
/// at it. A form larger than the area lines up with its left or top edge.
TRect FitFormToWorkArea(const TRect &form, const TRect &workArea);

/// Whether the file exists. Every drive here is tested alike, so the answer for removable
/// drives that the caller gives is not needed.
bool FileExistsNoPrompt(const std::string &fileName, bool otherDrivesAnswer);

/// Copies or moves the files that match a pattern (a folder and a wildcard name, matched
/// without regard to case; hidden files and folders left out) into a destination folder,
/// passing over files that exist there when skipExisting is set and replacing them otherwise.
/// After the first failure nothing more is copied or moved. True when every copy or move tried
/// succeeded, also when no file matched.
bool CopyOrMoveFiles(const std::string &pattern, const std::string &destination, bool move,
                     bool skipExisting);

/// The user's first start: when the current user has no settings key but the machine-wide hive
/// has one, copies that key with everything below it into the user's hive. True when it copied.
bool CopyMachineSettingsToUser();
