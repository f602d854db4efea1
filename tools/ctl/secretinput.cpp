/*
 * Fetches secrets from the terminal, standard input, a file or the environment, so that they need
 * not be arguments. readSecrets writes each one into the CommandLine where a literal argument
 * would have stood, and later parsing treats both alike. secretsOnCommandLine therefore has to run
 * before readSecrets: afterwards a typed secret looks like one given on the line. The device
 * password takes its own path through readDevicePassword once the device is known, so its line of
 * standard input comes after those of the other secrets. Failures return a message in `error`, and
 * an empty secret is one of them.
 */
#include "secretinput.h"

#include "bytes.h"
#include "smallfile.h"
#include "usertext.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <utility>

namespace ktr90::ctl {

namespace {

// The forms that keep a secret off the command line, as messages name them.
std::string safeForms(const std::string &option)
{
    return "\"" + option + " -\" (asked on the terminal), " + option + "-stdin, " + option + "-file FILE or " + option +
           "-env NAME";
}

std::string emptySecret(const std::string &option)
{
    // "Nothing was sent" holds because main reads these secrets before it opens the device link; a
    // later call would make the message untrue.
    return option + ": empty; nothing was sent (an empty secret is never taken)";
}

} // namespace

std::optional<std::string> readSecretFile(const std::string &option, const std::string &path, std::string &error)
{
    const std::string shown = quotedArgument(path);
    const SmallFile file = readSmallFile(path, kSecretFileLimit);
    if (!file.ok()) {
        error = option + ": cannot read " + shown + ": " + file.problem;
        return std::nullopt;
    }
    // The mode is the one readSmallFile returned with the text, so there is no second look at the
    // path. Write access counts too: someone who can change the file could choose the secret.
    if (othersMayRead(file.mode) || othersMayWrite(file.mode)) {
        error = option + ": others may read or change " + shown + " (mode " + modeText(file.mode) +
                "); run chmod 600 " + shown;
        return std::nullopt;
    }
    // Without a newline, find gives npos and substr keeps the whole text. A file holding
    // "abc\r\ndef" gives "abc\r" here and "abc" after the next step.
    std::string text = file.text.substr(0, file.text.find('\n'));
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    // Checked after the cut, so a file whose first line is blank is refused even if later lines
    // hold text.
    if (text.empty()) {
        error = emptySecret(option + " " + shown);
        return std::nullopt;
    }
    // Decoded by the locale, like the arguments and the terminal.
    return QString::fromLocal8Bit(QByteArray::fromStdString(text)).toStdString();
}

bool readSecrets(CommandLine &line, const SecretReader &read, std::string &error)
{
    return readSecrets(
        line, read,
        [](const std::string &name) -> std::optional<std::string> {
            const char *value = std::getenv(name.c_str());
            // Unset and set but empty stay apart here, because the caller has a different message
            // for each.
            if (value == nullptr)
                return std::nullopt;
            return QString::fromLocal8Bit(value).toStdString();
        },
        error);
}

bool readSecrets(CommandLine &line, const SecretReader &read, const EnvironmentReader &environment, std::string &error)
{
    // Reads into `target` from where the line says; false with a message when it cannot.
    const auto fetch = [&](SecretSource source, const std::string &option, const std::string &prompt,
                           std::string &target) {
        // No value means there was nothing to read from; an empty value means the user gave an
        // empty line. Both fail, with different messages.
        std::optional<std::string> value = read(source, prompt);
        if (!value) {
            error = source == SecretSource::Terminal
                        ? option + ": there is no terminal to ask on; use --passphrase-stdin or --key-stdin"
                        : option + ": standard input ended before its line";
            return false;
        }
        if (value->empty()) {
            error = emptySecret(option);
            return false;
        }
        // The target is assigned only after both checks, so a failed read leaves its text as it
        // was.
        target = std::move(*value);
        return true;
    };
    const auto fromFile = [&](const std::string &option, std::string &target) {
        auto value = readSecretFile(option, line.value(option), error);
        if (!value)
            return false;
        target = std::move(*value);
        return true;
    };
    const auto fromEnvironment = [&](const std::string &option, std::string &target) {
        const std::string name = line.value(option);
        auto value = environment(name);
        if (!value) {
            error = option + ": the environment variable " + quotedArgument(name) + " is not set";
            return false;
        }
        if (value->empty()) {
            error = emptySecret(option + " " + quotedArgument(name));
            return false;
        }
        target = std::move(*value);
        return true;
    };
    // The option that gives `secret` another way than on the line, when there is one; false
    // with a message when there are two.
    const auto oneWay = [&](const std::string &secret, bool onTheLine, std::string &chosen) {
        chosen.clear();
        // Example: --key-stdin together with --key-env first sets `chosen` to "--key-stdin", then
        // fails at the third suffix with "--key-env: not with --key-stdin". With a literal --key
        // on the line, the first suffix found already fails.
        for (const char *suffix : {"-stdin", "-file", "-env"}) {
            const std::string option = secret + suffix;
            if (!line.has(option))
                continue;
            if (onTheLine || !chosen.empty()) {
                error = option + ": not with " + (chosen.empty() ? secret : chosen);
                return false;
            }
            chosen = option;
        }
        return true;
    };
    const auto readInto = [&](const std::string &chosen, const std::string &prompt, std::string &target) {
        // `chosen` is a name oneWay built from its three suffixes, so what is neither -stdin nor
        // -file must be -env. A new suffix there needs a branch here.
        if (chosen.ends_with("-stdin"))
            return fetch(SecretSource::StandardInput, chosen, prompt, target);
        if (chosen.ends_with("-file"))
            return fromFile(chosen, target);
        return fromEnvironment(chosen, target);
    };

    if (line.command == "wepkeys") {
        std::string chosen;
        // The literal passphrase of wepkeys is a positional argument, not an option, hence false
        // for `onTheLine`.
        if (!oneWay("--passphrase", false, chosen))
            return false;
        if (!chosen.empty()) {
            // main takes the passphrase from positional.front(), so an empty slot is appended for
            // the secret to land in. The prompt is empty because none of these three sources asks
            // on the terminal.
            line.positional.emplace_back();
            return readInto(chosen, "", line.positional.back());
        }
        if (line.positional.size() == 1 && line.positional.front() == "-")
            return fetch(SecretSource::Terminal, "PASSPHRASE", "Passphrase: ", line.positional.front());
        return true;
    }
    if (line.command != "set")
        return true;
    // The order matters for standard input: a passphrase line is consumed before a key line.
    const std::pair<std::string, std::string> secrets[] = {{"--passphrase", "Passphrase: "}, {"--key", "Key 1: "}};
    for (const auto &[option, prompt] : secrets) {
        std::string chosen;
        if (!oneWay(option, line.has(option), chosen))
            return false;
        if (!chosen.empty()) {
            // Indexing creates the entry before the read, so after a false return the line may
            // hold the option with an empty value and must not be used further.
            if (!readInto(chosen, prompt, line.values[option]))
                return false;
        } else if (line.has(option) && line.value(option) == "-") {
            if (!fetch(SecretSource::Terminal, option, prompt, line.values[option]))
                return false;
        }
    }
    return true;
}

std::vector<std::string> secretsOnCommandLine(const CommandLine &line)
{
    const auto warning = [](const std::string &given, const std::string &option) {
        return given +
               ": the secret on the command line is visible to other users of this computer (in the process "
               "list) and stays in the shell's history; use " +
               safeForms(option);
    };
    std::vector<std::string> warnings;
    if (line.command == "wepkeys") {
        // With one of these options the passphrase comes from elsewhere, so a positional argument
        // is not reported as the secret.
        const bool read =
            line.has("--passphrase-stdin") || line.has("--passphrase-file") || line.has("--passphrase-env");
        if (!read && line.positional.size() == 1 && line.positional.front() != "-")
            warnings.push_back(warning("PASSPHRASE", "--passphrase"));
    } else if (line.command == "set") {
        for (const char *option : {"--passphrase", "--key"}) {
            // A lone "-" asks for a prompt and reveals nothing, so it gets no warning.
            if (line.has(option) && line.value(option) != "-")
                warnings.push_back(warning(option, option));
        }
    }
    return warnings;
}

std::optional<std::string> readDevicePassword(bool fromStandardInput, const std::string &mac, const SecretReader &read,
                                              std::string &error)
{
    // The MAC in the prompt tells the user which device's password is wanted.
    auto typed =
        read(fromStandardInput ? SecretSource::StandardInput : SecretSource::Terminal, "Password for " + mac + ": ");
    if (!typed) {
        error = fromStandardInput ? "--password-stdin: standard input ended before the password's line"
                                  : "the device has a password and there is no terminal to ask it on; use "
                                    "--password-stdin";
        return std::nullopt;
    }
    if (typed->empty()) {
        // Ctrl-D at the prompt reads as an empty line: either way the user gave none.
        error = fromStandardInput ? "--password-stdin: no password given (an empty line); nothing was sent"
                                  : "no password given (Ctrl-D or an empty line at the prompt); nothing was sent";
        return std::nullopt;
    }
    // The caller wipes the password it gets; the text as typed is wiped here.
    std::optional<std::string> password = typedDeviceText(*typed, "password", error);
    // Wiped before the result is looked at, so the typed text is also cleared when typedDeviceText
    // refuses it; in that case `password` is empty and `error` says why.
    secureWipe(typed->data(), typed->size());
    return password;
}

} // namespace ktr90::ctl
