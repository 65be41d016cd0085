/*
 * Turns the argument list into an options record or an error text, and supplies the usage text and
 * the default data folder. The parser walks the arguments once, and number values must pass a
 * spelling check before the C library converts them. The first bad argument ends the walk; rules
 * about pairs of flags are tested after it, so the order of flags does not matter to them.
 */
#include "app/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace app
{
namespace
{
// Plain decimal text only: strtod and strtoll would also take leading spaces, a "+" and hexadecimal.
bool IsPlainNumber(const std::string& s, bool allowFraction)
{
    // The first character must be a digit, or a point where fractions are allowed, so "-1", "nan"
    // and "inf" stop here.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || (allowFraction && s[0] == '.')))
        return false;
    // Signs are let through for exponents such as "1e-3"; a misplaced one, as in "1-2", passes
    // here and is caught by the caller's end check.
    const char* allowed = allowFraction ? "0123456789.eE+-" : "0123456789";
    return s.find_first_not_of(allowed) == std::string::npos;
}

bool ParseDouble(const std::string& s, double& out)
{
    if (!IsPlainNumber(s, true)) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // Overflow such as "1e999" is reported through errno, which is why it is cleared first. The
    // end check refuses leftovers, such as the second point of "1.2.3", and a lone "." that
    // converts nothing.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

bool ParseInteger(const std::string& s, long long& out)
{
    if (!IsPlainNumber(s, false)) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    // Digits alone can still overflow: strtoll then sets ERANGE, and the text is refused instead
    // of clamped to the largest value.
    return errno == 0 && end && *end == '\0';
}
} // namespace

std::string Usage()
{
    return "usage: globkins [options]\n"
           "  --headless         run without a window (frames of a fixed 1/60 s)\n"
           "  --seconds S        run S seconds of unscaled game time, then quit\n"
           "  --frames N         run N frames, then quit\n"
           "  --scene NAME       start this scene instead of the launch scene\n"
           "  --data-dir DIR     save file and preferences (default $XDG_DATA_HOME/globkins)\n"
           "  --seed N           seed of the random source\n"
           "  --log FILE         also write the log to FILE\n"
           "  --script FILE      drive the game with a scripted input file\n"
           "  --screenshot FILE  write a PNG of the last frame before quitting (window only;\n"
           "                     SDL_VIDEODRIVER=offscreen takes it without a display)\n"
           "  --frame-stats      print frame work-time statistics at quit\n"
           "  --help             show this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args)
{
    ParseResult r;
    Options& o = r.Values;
    // Moves i on to the value, so the loop's own increment then skips it. The next argument is
    // taken whatever it looks like: "--seconds -1" hands over "-1", which the number check
    // refuses.
    auto need = [&](size_t& i, const std::string& flag, std::string& value)
    {
        if (i + 1 >= args.size())
        {
            r.Error = flag + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless")
            o.Headless = true;
        else if (a == "--frame-stats")
            o.FrameStats = true;
        else if (a == "--help" || a == "-h")
            o.Help = true;
        else if (a == "--seconds")
        {
            double d;
            if (!need(i, a, v)) return r;
            if (!ParseDouble(v, d) || d < 0)
            {
                r.Error = "--seconds needs a number of seconds, not '" + v + "'";
                return r;
            }
            o.Seconds = d;
        }
        else if (a == "--frames")
        {
            long long n;
            if (!need(i, a, v)) return r;
            if (!ParseInteger(v, n) || n < 0)
            {
                r.Error = "--frames needs a whole number of frames, not '" + v + "'";
                return r;
            }
            o.Frames = n;
        }
        else if (a == "--seed")
        {
            long long n;
            if (!need(i, a, v)) return r;
            // The range is tested on the wide type before narrowing: 4294967296 would otherwise
            // become seed 0.
            if (!ParseInteger(v, n) || n < 0 || n > 0xffffffffLL)
            {
                r.Error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return r;
            }
            o.Seed = std::uint32_t(n);
        }
        else if (a == "--scene" || a == "--data-dir" || a == "--log" || a == "--script" ||
                 a == "--screenshot")
        {
            if (!need(i, a, v)) return r;
            // These options are plain strings, so an empty value would look the same as a flag
            // that was not given.
            if (v.empty())
            {
                r.Error = a + " needs a value";
                return r;
            }
            if (a == "--scene")
                o.Scene = v;
            else if (a == "--data-dir")
                o.DataDir = v;
            else if (a == "--log")
                o.LogFile = v;
            else if (a == "--script")
                o.ScriptFile = v;
            else
                o.ScreenshotFile = v;
        }
        else
        {
            r.Error = "unknown option '" + a + "'";
            return r;
        }
    }
    // Both are optionals, so this asks whether the flags were given, not whether their values are
    // nonzero.
    if (o.Seconds && o.Frames) r.Error = "--seconds and --frames cannot be used together";
    // The headless recorder draws nothing, so its picture would be blank.
    if (o.Headless && !o.ScreenshotFile.empty())
        r.Error = "--screenshot needs the window, not --headless; without a display run "
                  "SDL_VIDEODRIVER=offscreen globkins --screenshot FILE";
    return r;
}

std::string DefaultDataDir()
{
    // A variable that is set but empty counts as unset. With neither usable, the folder is
    // relative to the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/globkins";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/globkins";
    return ".globkins";
}
} // namespace app
