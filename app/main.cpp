/*
 * Parses the arguments and exits with 2 on a bad command line, 0 after printing help, or otherwise
 * with the game's own status.
 */
#include "app/CommandLine.h"
#include "app/Game.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.Error.empty())
    {
        std::cerr << "globkins: " << parsed.Error << "\n" << app::Usage();
        return 2;
    }
    if (parsed.Values.Help)
    {
        std::cout << app::Usage();
        return 0;
    }
    return app::RunGame(parsed.Values);
}
