#include "secretinput.h"

#include <utility>

namespace ktr90::ctl {

bool readSecrets(CommandLine &line, const SecretReader &read, std::string &error)
{
    // Reads into `target` from where the line says; false with a message when it cannot.
    const auto fetch = [&](SecretSource source, const std::string &option, const std::string &prompt,
                           std::string &target) {
        std::optional<std::string> value = read(source, prompt);
        if (!value) {
            error = source == SecretSource::Terminal
                        ? option + ": there is no terminal to ask on; use --passphrase-stdin or --key-stdin"
                        : option + ": standard input ended before its line";
            return false;
        }
        target = std::move(*value);
        return true;
    };

    if (line.command == "wepkeys") {
        if (line.has("--passphrase-stdin")) {
            line.positional.emplace_back();
            return fetch(SecretSource::StandardInput, "--passphrase-stdin", "", line.positional.back());
        }
        if (line.positional.size() == 1 && line.positional.front() == "-")
            return fetch(SecretSource::Terminal, "PASSPHRASE", "Passphrase: ", line.positional.front());
        return true;
    }
    if (line.command != "set")
        return true;
    const std::pair<std::string, std::string> secrets[] = {{"--passphrase", "Passphrase: "}, {"--key", "Key 1: "}};
    for (const auto &[option, prompt] : secrets) {
        if (line.has(option + "-stdin")) {
            if (line.has(option)) {
                error = option + "-stdin: not with " + option;
                return false;
            }
            if (!fetch(SecretSource::StandardInput, option + "-stdin", prompt, line.values[option]))
                return false;
        } else if (line.has(option) && line.value(option) == "-") {
            if (!fetch(SecretSource::Terminal, option, prompt, line.values[option]))
                return false;
        }
    }
    return true;
}

} // namespace ktr90::ctl
