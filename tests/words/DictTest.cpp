#include "words/Dict.h"

#include "platform/Registry.h"
#include "tests/support/AppTestFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Records what a look-up asks of the desktop; a window appears after a number of waits.
class RecordingServices : public TDictServices
{
public:
    // Grows over successive look-ups, so a test that uses the object again has to clear it first.
    Strings Calls;
    // The reason why keystrokes cannot be sent; empty means they can.
    std::string Unavailable;
    bool Running = false;
    // Counted down by Wait: with 2, the window is there after the second wait.
    int WaitsUntilWindow = 2;
    // The strokes of the latest SendKeys; Calls notes just "keys" for them.
    std::vector<TKeyStroke> Keys;

    void OpenUrl(const std::string &url) override { Calls.push_back("open " + url); }
    bool StartProgram(const Strings &arguments, const std::string &folder) override
    {
        std::string call = "start";
        for (const std::string &argument : arguments)
            call += " [" + argument + "]";
        Calls.push_back(call + " in [" + folder + "]");
        // The program name "missing" plays a failed start. The call is noted before that, and
        // arguments must not be empty.
        return arguments.front() != "missing";
    }
    bool SendCommand(const std::string &service, const std::string &topic,
                     const std::string &command) override
    {
        Calls.push_back("command " + service + "/" + topic + " " + command);
        // The service name "gone" plays a channel that cannot be opened.
        return service != "gone";
    }
    void SetClipboardText(const std::string &text) override { Calls.push_back("clip " + text); }
    std::string KeystrokesUnavailable() override { return Unavailable; }
    // Ignores the title asked for and reports Running, which a test sets at once for an open
    // program or Wait sets later for one that has just started.
    bool FindWindow(const std::string &, bool visibleOnly) override
    {
        Calls.push_back(visibleOnly ? "find" : "find hidden");
        return Running;
    }
    void BringWindowForward() override { Calls.push_back("forward"); }
    void ClearFocusedEdit() override { Calls.push_back("clear"); }
    bool SendKeys(const std::vector<TKeyStroke> &keys) override
    {
        Calls.push_back("keys");
        Keys = keys;
        return true;
    }
    void SendHotKey() override { Calls.push_back("hot key"); }
    bool Wait(int milliseconds) override
    {
        Calls.push_back("wait " + std::to_string(milliseconds));
        // Acts when the count reaches exactly zero; further waits take it below zero and change
        // nothing.
        if (--WaitsUntilWindow == 0)
            Running = true;
        return false;
    }
    void ShowError(const std::string &text) override { Calls.push_back("error " + text); }
};

Strings LookUp(const TDict &dict, const std::string &word, RecordingServices &services)
{
    LookUpWord(dict, word, services);
    return services.Calls;
}

TEST(DictTest, WebAddressesTakeTheWordPercentEncodedAndOnlyHttp)
{
    RecordingServices services;
    // The space, "&" and "=" of the word are encoded, so it cannot add a parameter of its own,
    // while the "&x=1" of the address stays as it is.
    EXPECT_EQ(LookUp({"Web", "https://example.org/find?q=%s&x=1", ""}, "ice cream&x=2", services),
              Strings{"open https://example.org/find?q=ice%20cream%26x%3D2&x=1"});
    services.Calls.clear();
    EXPECT_EQ(LookUp({"Web", "www.example.org/%S", ""}, "a/b", services),
              Strings{"open http://www.example.org/a%2Fb"});
    for (const char *line : {"file:///etc/passwd?%s", "ftp://example.org/%s", "FILE:/tmp/%s"}) {
        services.Calls.clear();
        // A single call means that the error is shown and nothing is opened. The capital FILE
        // shows that the case of the scheme makes no difference.
        ASSERT_EQ(LookUp({"Other", line, ""}, "x", services).size(), 1u);
        EXPECT_EQ(services.Calls[0].rfind("error Only http and https", 0), 0u) << line;
    }
}

TEST(DictTest, ACommandLineGetsTheWordAsOneArgumentWithoutAShell)
{
    // Spaces, quotes and shell characters that would split or run if the word were ever parsed as
    // part of the line.
    const std::string word = "a b \"c\" ;$(rm x) -rf 'd'";
    // The quotes in the line hold the program path together and are dropped. The word keeps its
    // own quotes and fills "%s" both inside a longer argument and alone.
    EXPECT_EQ(LookupArguments("\"/opt/my dict/look\" --word=%s -x %s", word),
              (Strings{"/opt/my dict/look", "--word=" + word, "-x", word}));
    RecordingServices services;
    // The part before "||" is the folder to start in and the part after it is the command.
    EXPECT_EQ(LookUp({"Cmd", "/work||dict %s", "/usr/bin/dict"}, word, services),
              Strings{"start [dict] [" + word + "] in [/work]"});
    services.Calls.clear();
    // The start is tried first and the error follows it. With neither "||" nor a program file, the
    // folder is empty.
    EXPECT_EQ(LookUp({"Cmd", "missing %s", ""}, "w", services),
              (Strings{"start [missing] [w] in []", "error Couldn't run program"}));
}

TEST(DictTest, CommandChannelCarriesTheFormattedCommand)
{
    RecordingServices services;
    TDict dict("Channel", "thes", "/usr/bin/thes");
    // With a service set, the look-up goes to the channel and the program line is not started.
    dict.DdeService = "thes";
    dict.DdeTopic = "control";
    dict.DdeCommand = "LOOKUP %s";
    EXPECT_EQ(LookUp(dict, "cat", services), Strings{"command thes/control LOOKUP cat"});
    dict.DdeService = "gone";
    // An empty command sends the bare word. When the channel fails, the error is the end of it: no
    // program is started instead.
    dict.DdeCommand.clear();
    services.Calls.clear();
    EXPECT_EQ(LookUp(dict, "cat", services),
              (Strings{"command gone/control cat", "error Could't open link with Channel"}));
}

TEST(DictTest, KeystrokesFollowTheMacrosControlWords)
{
    TDict dict("Thesaurus", "/opt/thes/thes -q", "/opt/thes/thes");
    {
        dict.KeyMacro = "{SLOW}{CLEAREDIT}^v{ENTER}";
        RecordingServices services;
        // The word goes to the clipboard first, ready for ^v. No window is found, so the program
        // is started in the folder of its file and looked for after each wait of 500 until the
        // second one brings the window. The field is cleared before the keys go out.
        EXPECT_EQ(LookUp(dict, "x", services),
                  (Strings{"clip x", "find", "start [/opt/thes/thes] [-q] in [/opt/thes]",
                           "wait 500", "find", "wait 500", "find", "wait 100", "clear", "keys"}));
        // Just ^v and {ENTER} are left as strokes; {SLOW} and {CLEAREDIT} steer the look-up and
        // are not sent as keys.
        EXPECT_EQ(services.Keys.size(), 2u);
    }
    {
        // Keys right after a start only; an open program gets none.
        dict.KeyMacro = "{IFSTART}+{INS}{ENTER}";
        RecordingServices services;
        services.Running = true;
        // The window is already there, so it is brought forward without a start, and {IFSTART}
        // holds back the keys after it.
        EXPECT_EQ(LookUp(dict, "x", services), (Strings{"clip x", "find", "forward", "wait 100"}));
    }
    {
        dict.KeyMacro = "{HOTKEY}";
        RecordingServices services;
        services.Running = true;
        // With {HOTKEY} the search takes in hidden windows too, and the hot key takes the place of
        // both bringing the window forward and sending keys.
        EXPECT_EQ(LookUp(dict, "x", services),
                  (Strings{"clip x", "find hidden", "wait 100", "hot key"}));
    }
    {
        // The word's key characters are typed, not read as keys.
        dict.KeyMacro = "%s{ENTER}";
        RecordingServices services;
        services.Running = true;
        LookUp(dict, "a+b", services);
        // A "+" in the macro text can belong to a key, as in "+{INS}" above, but the one in the
        // word arrives as a plain character between a and b. {ENTER} from the macro still becomes
        // a named key.
        EXPECT_EQ(services.Keys, (std::vector<TKeyStroke>{{TKeyStroke::TypedCharacter, 0, 'a', 0},
                                                          {TKeyStroke::TypedCharacter, 0, '+', 0},
                                                          {TKeyStroke::TypedCharacter, 0, 'b', 0},
                                                          {TKeyStroke::NamedKey, vkReturn, 0, 0}}));
    }
    {
        RecordingServices services;
        services.Unavailable = "Keystrokes reach other programs only on X11";
        // The check comes before anything else, so the clipboard is untouched and no program is
        // started.
        EXPECT_EQ(LookUp(dict, "x", services),
                  Strings{"error Keystrokes reach other programs only on X11"});
    }
}

class DictRegistryTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(reg_.OpenKey("\\Software\\Test\\Dicts", true)); }

    // An executable file of a fake installation.
    std::string program(const std::string &relative)
    {
        const fs::path file = home_.Write(relative, "#!/bin/sh\n");
        // Adds the execute bits to those the file already has, since writing it does not make it
        // executable.
        fs::permissions(file, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::add);
        return file.string();
    }

    // Declared before reg_, so the temporary home is set up before the registry object and
    // outlives it.
    app_test::TempHome home_;
    TRegistry reg_{HKEY_CURRENT_USER};
};

TEST_F(DictRegistryTest, EntriesSurviveTheRegistryAndNamesStayOneKey)
{
    TDictList list;
    // A backslash separates keys in a registry path, so this name would spread over nested keys if
    // it were used as it stands. The key gets underscores, and the name itself is stored and comes
    // back unchanged.
    TDict web("Web/Look\\Up", "https://example.org/?q=%s", "");
    TDict keys("Keys", "/usr/bin/thes", "/usr/bin/thes");
    keys.KeyMacro = "^v{ENTER}";
    list.Items = {web, keys};
    list.SaveToRegistry(reg_);
    TDictList read;
    read.LoadFromRegistry(reg_);
    ASSERT_EQ(read.Items.size(), 2u);
    // Sorted so that the checks do not depend on the order in which the entries are read.
    std::sort(read.Items.begin(), read.Items.end(),
              [](const TDict &a, const TDict &b) { return a.Name < b.Name; });
    EXPECT_EQ(read.Items[0].Name, "Keys");
    EXPECT_EQ(read.Items[0].KeyMacro, "^v{ENTER}");
    EXPECT_EQ(read.Items[1].Name, "Web/Look\\Up");
    EXPECT_EQ(read.Items[1].KeyName, "Web_Look_Up");
    EXPECT_EQ(read.Items[1].ProgramLine, "https://example.org/?q=%s");
    // Saving and loading work through the caller's registry object and must leave it at the key
    // where they found it.
    EXPECT_EQ(reg_.CurrentPath(), "Software\\Test\\Dicts");
}

TEST_F(DictRegistryTest, DetectionFindsInstalledProgramsAndDropsGoneOnes)
{
    const std::string golden = program("bin/goldendict");
    const std::string dict = program("bin/dict");
    const std::string xterm = program("bin/xterm");
    const std::string artha = program("opt/artha/artha");
    // This program lies outside the bin folder given to the probe and is to be found through its
    // desktop file.
    home_.Write("share/applications/artha.desktop",
                "[Desktop Entry]\nName=Artha\nExec=" + artha + " %u\n");
    TDictList old;
    // The first two entries are to go, one because its program file does not exist and one
    // although it is a web address; the third has to stay.
    old.Items = {TDict("Gone", "/nowhere/gone", "/nowhere/gone"),
                 TDict("Search Encarta Dictionary", "https://example.org/%s", ""),
                 TDict("Kept web", "https://example.org/%s", "")};
    old.SaveToRegistry(reg_);
    const TDictionaryProbe probe{{home_.Path("bin").string()},
                                 {home_.Path("share/applications").string()}};
    DetectDictionaryPrograms(reg_, probe);
    // The second pass starts from what the first one saved, and the checks below must hold after
    // it as well.
    DetectDictionaryPrograms(reg_, probe);
    TDictList found;
    found.LoadFromRegistry(reg_);
    std::map<std::string, TDict> byName;
    for (const TDict &item : found.Items)
        byName[item.Name] = item;
    // One kept web entry and three programs. The terminal is used for another entry but gets none
    // of its own.
    EXPECT_EQ(byName.size(), 4u);
    EXPECT_EQ(byName.count("Kept web"), 1u);
    EXPECT_EQ(byName["GoldenDict"].ProgramLine, golden + " %s");
    // The program runs inside the terminal, which is why the line starts with xterm, while
    // ProgramFile still names the dictionary program itself.
    EXPECT_EQ(byName["dict"].ProgramLine, xterm + " -hold -e " + dict + " %s");
    EXPECT_EQ(byName["dict"].ProgramFile, dict);
    EXPECT_EQ(byName["Artha"].ProgramFile, artha);
    EXPECT_EQ(RouteOf(byName["Artha"]), TDictRoute::Keystrokes);
    EXPECT_EQ(RouteOf(byName["dict"]), TDictRoute::CommandLine);
}

} // namespace
