// ktr90ctl's command line on any arguments: the input is split at NUL octets into at most
// 24 arguments. Checked against the input:
// - a refusal is one line; an accepted line names a known command (or only --help/--version);
// - every option value is an argument of the input, or the part after "--name=" of one;
// - written out again ("--name=value", "--", the positional arguments) it parses to the same;
// - with the secrets read, no "-" is left where a secret was asked for;
// - `set`: every text that goes to the device is exactly what was typed (its Latin-1
//   octets give back the argument's UTF-8) and within the field's typed limit;
// - `wepkeys`: keys only for a passphrase Latin-1 holds, four of the size's length.

#include "commandline.h"
#include "fuzz_check.h"
#include "hex.h"
#include "latin1.h"
#include "secretinput.h"
#include "setcommand.h"
#include "wepkeyscommand.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace ktr90;
using namespace ktr90::ctl;

namespace {

std::vector<std::string> splitArguments(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() <= 24; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    if (args.size() > 24)
        args.pop_back();
    // As QCoreApplication hands them over: decoded text, carried on as UTF-8.
    for (auto &arg : args)
        arg = QString::fromStdString(arg).toStdString();
    return args;
}

bool valueCameFromInput(const std::vector<std::string> &args, const std::string &option, const std::string &value)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == option && i + 1 < args.size() && args[i + 1] == value)
            return true;
        if (args[i] == option + "=" + value)
            return true;
    }
    return false;
}

std::vector<std::string> writtenOut(const CommandLine &line)
{
    std::vector<std::string> args;
    if (!line.command.empty())
        args.push_back(line.command);
    for (const auto &[option, value] : line.values) {
        static const std::set<std::string> flags = {"--help",     "--version",    "--json",  "--show-secrets",
                                                    "--dhcp",     "--verify",     "--force", "--keep-going",
                                                    "--parallel", "--allow-plain"};
        const bool flag = value.empty() && (flags.count(option) != 0 || option.ends_with("-stdin"));
        args.push_back(flag ? option : option + "=" + value);
    }
    args.push_back("--");
    args.insert(args.end(), line.positional.begin(), line.positional.end());
    return args;
}

void checkTexts(const CommandLine &line, const SetRequest &request)
{
    const std::tuple<const char *, Field, const std::optional<std::string> *> texts[] = {
        {"--essid", Field::Essid, &request.essid},
        {"--host-name", Field::HostName, &request.hostName},
        {"--passphrase", Field::Passphrase, &request.passphrase},
    };
    for (const auto &[option, field, value] : texts) {
        FUZZ_CHECK(value->has_value() == line.has(option));
        if (!*value)
            continue;
        FUZZ_CHECK(utf8FromLatin1(**value) == line.value(option));
        FUZZ_CHECK((*value)->size() <= typedTextLimit(field));
    }
    if (request.essid)
        FUZZ_CHECK(!request.essid->empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::string> args = splitArguments(data, size);
    std::string error;
    auto line = parseCommandLine(args, error);
    if (!line) {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    const bool onlyInfo = line->has("--help") || line->has("--version");
    static const std::set<std::string> commands = {"discover", "set", "plan", "apply", "backup", "wepkeys", "help"};
    FUZZ_CHECK(commands.count(line->command) != 0 || (line->command.empty() && onlyInfo));
    for (const auto &[option, value] : line->values)
        FUZZ_CHECK(value.empty() || valueCameFromInput(args, option, value));

    std::string again;
    const auto reread = parseCommandLine(writtenOut(*line), again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->command == line->command && reread->values == line->values &&
               reread->positional == line->positional);
    if (onlyInfo)
        return 0;

    const std::string secret = "read \xC3\xA9";
    const SecretReader reader = [&](SecretSource, const std::string &) { return std::optional(secret); };
    if (!readSecrets(*line, reader, error))
        return 0;
    for (const char *option : {"--passphrase", "--key"})
        FUZZ_CHECK(!(line->has(option) && line->value(option) == "-"));

    if (line->command == "set") {
        if (const auto request = parseSetRequest(*line, error))
            checkTexts(*line, *request);
    } else if (line->command == "wepkeys") {
        FUZZ_CHECK(line->positional.size() == 1);
        const std::string &passphrase = line->positional.front();
        const auto keys = wepKeysFor(line->value("--bits"), passphrase, error);
        if (keys) {
            const Latin1Text octets = latin1FromUtf8(passphrase);
            FUZZ_CHECK(octets.ok() && octets.octets.size() <= typedTextLimit(Field::Passphrase));
            const std::size_t digits = line->value("--bits") == "64" ? 10 : line->value("--bits") == "128" ? 26 : 58;
            for (const auto &key : *keys)
                FUZZ_CHECK(key.size() == digits && isHexText(key));
        }
    }
    return 0;
}
