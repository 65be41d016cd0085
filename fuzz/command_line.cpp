// The command-line parser: the input's NUL-separated parts are the arguments. Contract: parsing
// never throws (a bad command line is an error text); accepted options are what the flags say
// (times and counts in range), and the same options given as flags again parse to the same.
#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

#include <charconv>
#include <cmath>

namespace
{
// The flags that give these options: the parser's inverse.
std::vector<std::string> ToArgs(const app::Options& o)
{
    std::vector<std::string> args;
    if (o.Headless) args.push_back("--headless");
    if (o.FrameStats) args.push_back("--frame-stats");
    if (o.Help) args.push_back("--help");
    // Tests whether a value is present, not whether it is zero, so an explicit 0 seconds is also
    // written out as a flag.
    if (o.Seconds)
    {
        char buf[64];
        // Without a precision, to_chars writes the shortest text that reads back as exactly the
        // same value, so the exact comparison in Same is not upset by rounding.
        const auto r = std::to_chars(buf, buf + sizeof buf, *o.Seconds);
        args.insert(args.end(), {"--seconds", std::string(buf, r.ptr)});
    }
    if (o.Frames) args.insert(args.end(), {"--frames", std::to_string(*o.Frames)});
    if (o.Seed) args.insert(args.end(), {"--seed", std::to_string(*o.Seed)});
    const std::pair<const char*, const std::string*> texts[] = {{"--scene", &o.Scene},
                                                                {"--data-dir", &o.DataDir},
                                                                {"--log", &o.LogFile},
                                                                {"--script", &o.ScriptFile},
                                                                {"--screenshot", &o.ScreenshotFile}};
    // An empty text counts as not given and its flag is left out.
    for (const auto& [flag, value] : texts)
        if (!value->empty()) args.insert(args.end(), {flag, *value});
    return args;
}

// Compares field by field; an option missing here could change on the second parse without being
// noticed.
bool Same(const app::Options& a, const app::Options& b)
{
    return a.Headless == b.Headless && a.Seconds == b.Seconds && a.Frames == b.Frames && a.Scene == b.Scene &&
           a.DataDir == b.DataDir && a.Seed == b.Seed && a.LogFile == b.LogFile &&
           a.ScriptFile == b.ScriptFile && a.ScreenshotFile == b.ScreenshotFile &&
           a.FrameStats == b.FrameStats && a.Help == b.Help;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args;
    const std::string_view in = fuzz::Text(data, size);
    // Empty input means no arguments at all, whereas the loop would produce one empty argument.
    if (!in.empty())
        for (std::size_t start = 0;;)
        {
            const auto nul = in.find('\0', start);
            // For "--seed", NUL, "7" the first pass takes 6 characters and moves start to 7; the
            // second finds no NUL, and substr cuts the oversized length at the end, giving "7". A
            // trailing NUL adds a last empty argument.
            args.emplace_back(in.substr(start, nul - start));
            if (nul == std::string_view::npos) break;
            start = nul + 1;
        }
    app::ParseResult result;
    try
    {
        result = app::ParseCommandLine(args);
    }
    catch (const std::exception& e)
    {
        fuzz::Fail(__FILE__, __LINE__, std::string("parsing threw: ") + e.what());
    }
    // A refusal with a message is a valid outcome, so the checks below apply to accepted command
    // lines.
    if (!result.Error.empty()) return 0;
    const app::Options& o = result.Values;
    FUZZ_REQUIRE(!(o.Seconds && o.Frames), "both --seconds and --frames accepted");
    // isfinite turns away NaN and infinity; a NaN would also fail the later comparison, as it
    // never equals itself.
    if (o.Seconds) FUZZ_REQUIRE(std::isfinite(*o.Seconds) && *o.Seconds >= 0, "a bad number of seconds");
    if (o.Frames) FUZZ_REQUIRE(*o.Frames >= 0, "a negative number of frames");

    // The second parse starts from flags rebuilt out of the parsed values, so spelling and order
    // in the input no longer matter, just the values.
    const auto again = app::ParseCommandLine(ToArgs(o));
    FUZZ_REQUIRE(again.Error.empty(), "the options' own flags are refused: " + again.Error);
    FUZZ_REQUIRE(Same(again.Values, o), "the options changed through their flags");
    return 0;
}
