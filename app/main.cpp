// whirlrun: the game and its command-line tools, headless or windowed.

#include "CommandLine.hpp"
#include "EngineDemo.hpp"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "whirlrun: " << parsed.error << "\n" << app::UsageText();
        return 2;
    }
    const app::Options& o = parsed.options;
    switch (o.mode) {
        case app::Options::Mode::Help:
            std::cout << app::UsageText();
            return 0;
        case app::Options::Mode::Play:
        case app::Options::Mode::Autoplay:
            if (!o.headless) std::cerr << "whirlrun: no window back end in this build yet; running headless\n";
            app::RunEngineDemo(o.seed, std::cout);
            return 0;
        case app::Options::Mode::Screenshot:
        case app::Options::Mode::Validate:
            std::cerr << "whirlrun: this mode is not available in this build yet\n";
            return 2;
    }
    return 0;
}
