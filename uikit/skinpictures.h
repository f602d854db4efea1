#pragma once

#include <array>
#include <string_view>

namespace ktr90 {

// The skin's pictures, named by what they show. Each is the file assets/skin/<name>.jpg
// (.png for the icons, which need a transparent ground), compiled in as the resource
// ":/skin/<name>.jpg". The window, the skin painter that draws them, the build's
// ready-picture converter and the tests take their names from here.
namespace picture {

// The pages: each covers the whole window, the controls lie over its white slots.
inline constexpr std::string_view pageWelcome = "page-welcome";
inline constexpr std::string_view pageConnection = "page-connection";
inline constexpr std::string_view pageList = "page-list";
inline constexpr std::string_view pageIdentity = "page-identity";
inline constexpr std::string_view pageAddressing = "page-addressing";
inline constexpr std::string_view pageWep = "page-wep";
inline constexpr std::string_view pageKey = "page-key";
inline constexpr std::string_view pageSummary = "page-summary";
inline constexpr std::string_view pageFinal = "page-final";

// The wait: the notice over the page, the hourglass turning on it, and the display that
// says the wait found nothing.
inline constexpr std::string_view waitNotice = "wait-notice";
inline constexpr std::array<std::string_view, 3> hourglass = {"hourglass-1", "hourglass-2", "hourglass-3"};
inline constexpr std::string_view errorDisplay = "error-display";

// The head of the small dialogs, and the program's icon in its two sizes.
inline constexpr std::string_view dialogBanner = "dialog-banner";
inline constexpr std::string_view icon = "icon-32";
inline constexpr std::string_view iconLarge = "icon-256";

} // namespace picture

// An image button's face: its picture at rest, lit under the pointer and, for the window's
// own minimise and close, held down; and the words it shows, which are also what assistive
// technology calls the button.
struct ButtonFace
{
    std::string_view plain;
    std::string_view lit;
    std::string_view pressed; // empty: the face has no pressed picture
    std::string_view words;
};

namespace face {
inline constexpr ButtonFace setup{"setup-plain", "setup-lit", {}, "Setup"};
inline constexpr ButtonFace next{"next-plain", "next-lit", {}, "Next"};
inline constexpr ButtonFace yes{"yes-plain", "yes-lit", {}, "Yes"};
inline constexpr ButtonFace no{"no-plain", "no-lit", {}, "No"};
inline constexpr ButtonFace back{"back-plain", "back-lit", {}, "Back"};
inline constexpr ButtonFace exit{"exit-plain", "exit-lit", {}, "Exit"};
inline constexpr ButtonFace help{"help-plain", "help-lit", {}, "User Guide"};
inline constexpr ButtonFace web{"web-plain", "web-lit", {}, "Support Web"};
inline constexpr ButtonFace minimize{"minimize-plain", "minimize-lit", "minimize-pressed", "Minimize"};
inline constexpr ButtonFace close{"close-plain", "close-lit", "close-pressed", "Close"};
} // namespace face

inline constexpr std::array kButtonFaces = {face::setup, face::next, face::yes, face::no,       face::back,
                                            face::exit,  face::help, face::web, face::minimize, face::close};

// The entry of kButtonFaces that `pictureName` is a picture of, or nullptr.
constexpr const ButtonFace *buttonFaceOf(std::string_view pictureName)
{
    for (const ButtonFace &f : kButtonFaces) {
        if (!pictureName.empty() && (pictureName == f.plain || pictureName == f.lit || pictureName == f.pressed))
            return &f;
    }
    return nullptr;
}

// A picture file with the pixel size its control expects.
struct SkinPicture
{
    std::string_view name;
    int width;
    int height;
    bool png; // everything is JPEG except the icons, which need alpha
};

inline constexpr int kPageWidth = 580;
inline constexpr int kPageHeight = 435;

// Every picture under assets/skin, and nothing else.
inline constexpr std::array kSkinPictures = {
    SkinPicture{picture::pageWelcome, kPageWidth, kPageHeight, false},
    SkinPicture{picture::pageConnection, kPageWidth, kPageHeight, false},
    SkinPicture{picture::pageList, kPageWidth, kPageHeight, false},
    SkinPicture{picture::pageIdentity, kPageWidth, kPageHeight, false},
    SkinPicture{picture::pageAddressing, kPageWidth, kPageHeight, false},
    SkinPicture{picture::pageWep, kPageWidth, kPageHeight, false},
    SkinPicture{picture::pageKey, kPageWidth, kPageHeight, false},
    SkinPicture{picture::pageSummary, kPageWidth, kPageHeight, false},
    SkinPicture{picture::pageFinal, kPageWidth, kPageHeight, false},
    SkinPicture{face::setup.lit, 122, 35, false},
    SkinPicture{face::setup.plain, 122, 35, false},
    SkinPicture{face::help.lit, 122, 35, false},
    SkinPicture{face::help.plain, 122, 35, false},
    SkinPicture{face::web.lit, 122, 35, false},
    SkinPicture{face::web.plain, 122, 35, false},
    SkinPicture{face::exit.lit, 122, 35, false},
    SkinPicture{face::exit.plain, 122, 35, false},
    SkinPicture{face::next.lit, 122, 35, false},
    SkinPicture{face::next.plain, 122, 35, false},
    SkinPicture{face::yes.lit, 122, 35, false},
    SkinPicture{face::yes.plain, 122, 35, false},
    SkinPicture{face::no.lit, 122, 35, false},
    SkinPicture{face::no.plain, 122, 35, false},
    SkinPicture{face::back.lit, 122, 35, false},
    SkinPicture{face::back.plain, 122, 35, false},
    SkinPicture{face::close.lit, 22, 19, false},
    SkinPicture{face::close.plain, 22, 19, false},
    SkinPicture{face::close.pressed, 22, 19, false},
    SkinPicture{face::minimize.lit, 22, 19, false},
    SkinPicture{face::minimize.plain, 22, 19, false},
    SkinPicture{face::minimize.pressed, 22, 19, false},
    SkinPicture{picture::waitNotice, 421, 122, false},
    SkinPicture{picture::hourglass[0], 88, 88, false},
    SkinPicture{picture::hourglass[1], 88, 88, false},
    SkinPicture{picture::hourglass[2], 88, 88, false},
    SkinPicture{picture::errorDisplay, 421, 427, false},
    SkinPicture{picture::dialogBanner, 320, 60, false},
    SkinPicture{picture::icon, 32, 32, true},
    SkinPicture{picture::iconLarge, 256, 256, true},
};

// The entry of `name`, or nullptr.
constexpr const SkinPicture *findSkinPicture(std::string_view name)
{
    for (const SkinPicture &p : kSkinPictures) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// The file name of a picture: "<name>.jpg" or "<name>.png".
constexpr std::string_view suffixOf(const SkinPicture &p)
{
    return p.png ? ".png" : ".jpg";
}

} // namespace ktr90
