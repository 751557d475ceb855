#pragma once
// The hosts' command line, listed once: each option's name, value and help line, and what checks
// its value and stores it in HostOptions. The desktop offers every option, the browser host the
// few its page passes.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "HostOptions.h"

enum class Host { Desktop, Web };
// The desktop takes every option; the browser host only those its page passes.
enum class OfferedTo { Desktop, EveryHost };

struct CommandLineOption {
    const char* name;   // "--frames"
    const char* value;  // its placeholder in the help and the messages ("N"); null for a flag
    std::string help;
    OfferedTo offeredTo;
    // Checks the value (null for a flag) and stores it; returns why it is refused, or "" once stored.
    std::function<std::string(const CommandLineOption& self, HostOptions& options, const char* value)> apply;
};

// Every option, in the order the help lists them.
const std::vector<CommandLineOption>& commandLineOptions();

// One "  NAME VALUE   what it does" line for each option, as the desktop lists them.
std::string optionsHelp();

// Stores the arguments (the program's name left out) into options. Returns every refusal in the
// order met, one line each without the program's name; nothing refused leaves it empty. A refused
// option stores nothing, so a host may go on without it.
std::vector<std::string> parseCommandLine(std::span<char* const> args, HostOptions& options, Host host);
