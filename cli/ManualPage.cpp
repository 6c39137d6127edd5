/*
 * Builds a roff manual page for the tool from its CLI11 definition and prints it on --manual-page.
 * ManualPage writes the header, name and synopsis, a fixed description and the top-level options.
 * It then walks every subcommand depth-first through WriteCommands, which writes a synopsis and
 * each option per command, and it ends with fixed text on exit status, environment and examples.
 * Text taken from CLI11 passes through Roff so that it prints literally, while the fixed parts are
 * already roff and are added as they stand. Options with an empty group count as hidden, which
 * keeps the --manual-page flag itself off the page.
 */
#include "cli/ManualPage.h"

#include <cstdio>
#include <vector>

#include "base/Error.h"

namespace kw::cli {
namespace {

// Text as roff reads it literally: backslashes and hyphens escaped, a line never starting
// with a control character.
std::string Roff(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        // roff would read a line starting with '.' or '\'' as a request; the zero-width \& placed
        // before it keeps it as text, so ".pxk" becomes "\&.pxk".
        if (lineStart && (c == '.' || c == '\'')) {
            out += "\\&";
        }
        // In roff, \e prints a literal backslash and \- prints a real minus sign rather than a
        // hyphen.
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        lineStart = c == '\n';
    }
    return out;
}

std::string Bold(std::string_view text) {
    return "\\fB" + Roff(text) + "\\fR";
}

std::string Italic(std::string_view text) {
    return "\\fI" + Roff(text) + "\\fR";
}

// CLI11 leaves an option out of its help when the group is empty, and the page follows the same
// rule.
bool Hidden(const CLI::Option* opt) {
    return opt->get_group().empty();
}

// Zero expected values means a flag, which gets no value name after it.
bool TakesValue(const CLI::Option* opt) {
    return opt->get_expected_max() != 0;
}

// "-o, --output" in bold.
std::string OptionNames(const CLI::Option* opt) {
    std::string names;
    // Short names come first, then long ones, each in bold and joined by ", ".
    for (const std::string& s : opt->get_snames()) {
        names += (names.empty() ? "" : ", ") + Bold("-" + s);
    }
    for (const std::string& l : opt->get_lnames()) {
        names += (names.empty() ? "" : ", ") + Bold("--" + l);
    }
    return names;
}

// CLI11 names a value "TEXT" or, with a list of allowed values, "TEXT:{a,b,c}".
std::string BaseType(const CLI::Option* opt) {
    const std::string type = opt->get_type_name();
    // Everything from the first colon on is dropped, so "TEXT:{a,b}" gives "TEXT"; with no type
    // name, VALUE is used.
    return type.empty() ? "VALUE" : type.substr(0, type.find(':'));
}

// The allowed values as prose, "a, b or c", unless the description names them already.
std::string Choices(const CLI::Option* opt, const std::string& description) {
    const std::string type = opt->get_type_name();
    const size_t open = type.find(":{");
    if (open == std::string::npos || type.back() != '}') {
        return {};
    }
    std::vector<std::string> values;
    // Cuts off ":{" and the closing "}". For "TEXT:{common,rare,unique}", open is 4, so rest is
    // "common,rare,unique".
    std::string_view rest = std::string_view(type).substr(open + 2, type.size() - open - 3);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        values.emplace_back(rest.substr(0, comma));
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    }
    // Only the first value is looked up in the description. "Card type: common, rare or unique"
    // already contains "common", so nothing is added for --type.
    if (values.empty() || description.find(values.front()) != std::string::npos) {
        return {};
    }
    std::string prose = " One of ";
    for (size_t i = 0; i < values.size(); ++i) {
        // Commas go between the values and "or" before the last, giving " One of a, b or c.".
        prose += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
    }
    return prose + ".";
}

std::string ValueName(const CLI::Option* opt) {
    return Italic(BaseType(opt));
}

// A command's name as typed: "gallery export".
std::string CommandPath(const CLI::App* cmd) {
    std::string path = cmd->get_name();
    // Stops before the root app, whose parent is null, so the tool's own name is left out and
    // "export" under "gallery" becomes "gallery export".
    for (const CLI::App* p = cmd->get_parent(); p != nullptr && p->get_parent() != nullptr;
         p = p->get_parent()) {
        path = p->get_name() + " " + path;
    }
    return path;
}

std::vector<const CLI::Option*> VisibleOptions(const CLI::App* cmd) {
    return cmd->get_options([cmd](const CLI::Option* opt) {
        // Help and help-all are left out; the page lists --help once, by hand, in the OPTIONS
        // section.
        return !Hidden(opt) && opt != cmd->get_help_ptr() && opt != cmd->get_help_all_ptr();
    });
}

// The call as a synopsis: the positional arguments in order, then the required options,
// then "[options]" when any option is left.
std::string Synopsis(const CLI::App* cmd, std::string_view tool) {
    std::string line = Bold(std::string(tool) + " " + CommandPath(cmd));
    bool optional = false;
    for (const CLI::Option* opt : VisibleOptions(cmd)) {
        // Positional arguments come first, in definition order, so export reads "gallery export
        // FILE DIR [options]".
        if (!opt->nonpositional()) {
            std::string arg = Italic(opt->get_name());
            if (opt->get_items_expected_max() > 1) {
                arg += " ...";
            }
            line += " " + (opt->get_required() ? arg : "[" + arg + "]");
        }
    }
    for (const CLI::Option* opt : VisibleOptions(cmd)) {
        if (opt->nonpositional()) {
            if (opt->get_required()) {
                const std::string name = opt->get_lnames().empty() ? "-" + opt->get_snames()[0]
                                                                   : "--" + opt->get_lnames()[0];
                line += " " + Bold(name) + (TakesValue(opt) ? " " + ValueName(opt) : "");
            } else {
                optional = true;
            }
        }
    }
    // A command that has subcommands of its own ends in "COMMAND ...".
    if (!cmd->get_subcommands({}).empty()) {
        line += " " + Italic("COMMAND") + " ...";
    }
    return optional ? line + " [" + Italic("options") + "]" : line;
}

void WriteOption(std::string& page, const CLI::Option* opt) {
    page += ".TP\n";
    if (!opt->nonpositional()) {
        page += Italic(opt->get_name()) + "\n";
    } else {
        page += OptionNames(opt) + (TakesValue(opt) ? " " + ValueName(opt) : "") + "\n";
    }
    std::string text = opt->get_description();
    text += Choices(opt, text);
    // Positionals get no "(required)" note, because the synopsis already shows them without
    // brackets.
    if (opt->nonpositional() && opt->get_required()) {
        text += " (required)";
    }
    page += Roff(text) + "\n";
}

// Every command that can be run, each under its own heading, in the order they were added.
void WriteCommands(std::string& page, const CLI::App* parent, std::string_view tool) {
    for (const CLI::App* cmd : parent->get_subcommands({})) {
        const std::vector<const CLI::Option*> options = VisibleOptions(cmd);
        const bool leaf = cmd->get_subcommands({}).empty();
        // A command that only groups others and has no visible options gets no section of its own,
        // but its children are still written.
        if (leaf || !options.empty()) {
            page += ".SS \"" + Roff(CommandPath(cmd)) + "\"\n";
            page += Synopsis(cmd, tool) + "\n.br\n";
            page += Roff(cmd->get_description()) + "\n";
            for (const CLI::Option* opt : options) {
                WriteOption(page, opt);
            }
        }
        // Recursing after the parent's section places each command before its subcommands.
        WriteCommands(page, cmd, tool);
    }
}

// The parts of the page that no option definition holds.
constexpr std::string_view kDescription = R"(.SH DESCRIPTION
.B kardwerk\-cli
does the card work of
.BR kardwerk (1)
without a display and with the same code, so its cards and galleries are byte for byte what
the program makes. A card is a 126 x 168 pixel picture set into a card template with a frame
that tells the card's type, a caption line, the game's name, the set name, the card number and
a rarity badge. A gallery file (\fI.pxk\fR) holds up to 99 cards and exports them as numbered
JPEG files with SFV and TXT checksum lists.
.PP
Pictures are read as BMP, JPEG, PNG, WebP, GIF (the first frame) or TIFF whatever their file
names say; a JPEG is turned as its Exif orientation says and transparent parts are laid over
white. For the picture commands an output name ending in \fI.jpg\fR or \fI.jpeg\fR writes
JPEG, one ending in \fI.png\fR an 8\-bit RGB PNG, and anything else a 24\-bit BMP.
Text arguments are UTF\-8; cards and galleries store them in the Windows\-1251 code page, and a
letter that code page lacks is refused.
)";

// Fixed roff text appended as it is: it is already escaped and must not pass through Roff.
constexpr std::string_view kClosing = R"(.SH EXIT STATUS
.TP
.B 0
The command did its work; its output files are written and checked.
.TP
.B 1
Bad input: a file that cannot be read or written, a broken picture or gallery, a text the
cards cannot hold. The reason is printed on standard error.
.TP
.B 2
Wrong usage: an unknown command or option, a missing argument, a value out of range.
.SH ENVIRONMENT
.TP
.B KARDWERK_SETTINGS
The settings file the gallery commands take their defaults from, instead of
\fIKardwerk.ini\fR beside the program (when that folder is writable) or
\fI$XDG_CONFIG_HOME/Kardwerk/Kardwerk.ini\fR.
.SH EXAMPLES
Compose a rare card from a photo, its crop 40 pixels from the left and 10 from the top; the
tool prints the card's file name and the CRC\-32 of the JPEG file:
.PP
.EX
kardwerk\-cli compose photo.jpg \-o card.jpg \-\-x 40 \-\-y 10 \e
    \-\-game\-name "Star Pilots" \-\-set SQ \-\-number 7 \-\-type rare \-\-game\-number 4711
.EE
.PP
Let the tool place the card: it resizes the picture so that its most interesting region fills
the card, crops there, and prints the size and the crop's corner it chose:
.PP
.EX
kardwerk\-cli compose photo.jpg \-o card.jpg \-\-auto \-\-json \-\-method mitchell
.EE
.PP
Start a gallery, put a picture into its first place and export every card with the checksum
lists:
.PP
.EX
kardwerk\-cli gallery new cards.pxk \-\-set SQ \-\-sfv on \-\-txt on
kardwerk\-cli gallery add cards.pxk photo.jpg \-\-x 40 \-\-y 10 \-\-type unique
mkdir out
kardwerk\-cli gallery export cards.pxk out
kardwerk\-cli gallery verify out/SQ.sfv
.EE
.PP
Shrink a 1600 x 1200 picture to a quarter with the Lanczos filter, as BMP:
.PP
.EX
kardwerk\-cli resize big.jpg \-o small.bmp \-\-width 400 \-\-height 300 \-\-method lanczos3
.EE
.SH SEE ALSO
.BR kardwerk (1)
)";

}  // namespace

std::string ManualPage(const CLI::App& app, std::string_view version) {
    const std::string tool = app.get_name();
    // The .TH fields are the title, section 1, an empty date, the source with its version, and the
    // manual's name.
    std::string page = ".TH " + Roff("KARDWERK-CLI") + " 1 \"\" \"Kardwerk " + Roff(version) +
                       "\" \"User Commands\"\n";
    page += ".SH NAME\n" + Roff(tool) + " \\- " + Roff(app.get_description()) + "\n";
    page += ".SH SYNOPSIS\n" + Bold(tool) + " " + Italic("COMMAND") + " [" + Italic("options") +
            "] " + Italic("arguments") + "\n.br\n" + Bold(tool) + " " + Italic("COMMAND") + " " +
            Bold("--help") + "\n.br\n" + Bold(tool) + " " + Bold("--version") + "\n";
    page += kDescription;
    page += ".SH OPTIONS\n";
    for (const CLI::Option* opt : VisibleOptions(&app)) {
        WriteOption(page, opt);
    }
    // The help option is written here by hand because VisibleOptions filters it out.
    page += ".TP\n" + Bold("-h") + ", " + Bold("--help") + "\n" +
            Roff("Print the options of the tool or of the command it follows, and exit.") + "\n";
    page += ".SH COMMANDS\n";
    WriteCommands(page, &app, tool);
    page += kClosing;
    return page;
}

void AddManualPageFlag(CLI::App& app, std::string_view version) {
    // The app is captured by reference and must still exist when parsing runs this flag. The
    // version is copied into a string because the string_view might not live that long.
    app.add_flag_callback("--manual-page",
                          [&app, v = std::string(version)] {
                              const std::string page = ManualPage(app, v);
                              // Both the write and the flush are checked, so a failed write to
                              // standard output becomes an error instead of a successful exit.
                              if (std::fwrite(page.data(), 1, page.size(), stdout) != page.size() ||
                                  std::fflush(stdout) != 0) {
                                  throw Error("Не удалось вывести страницу руководства");
                              }
                              // CLI::Success stops parsing right after the page and is treated by
                              // CLI11 as a successful exit, so no command runs.
                              throw CLI::Success();
                          })
        ->group("");
}

}  // namespace kw::cli
