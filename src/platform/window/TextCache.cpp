// Text pictures made with SDL2_ttf from DejaVu Sans; the fixed lines (adverts, banners) cached by
// text, size and weight.
#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/Log.h"
#include "platform/window/RendererImpl.h"

namespace engine::gl {
namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Pictures not drawn for this many frames are let go.
constexpr int kKeepFrames = 120;

// Returns 0 if the conversion fails. The caller still owns `surface`; only the converted copy is
// freed here.
GLuint Upload(SDL_Surface* surface) {
    // On a little-endian machine this packed format lies in memory as R, G, B, A bytes, the order
    // glTexImage2D is told to read.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    // Only level 0 exists, and the default minifying filter would need mipmaps to sample the
    // texture at all.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return texture;
}

}  // namespace

// Opens no font: FontFor does that on first need, so a missing font file does not make this fail.
bool TextCache::Init(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
        return false;
    }
    ready = true;
    return true;
}

// Needs the GL context still current for the textures, and closes the fonts before SDL2_ttf shuts
// down.
void TextCache::Destroy() {
    for (auto& [key, entry] : entries) Drop(entry.picture);
    entries.clear();
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
    fonts.clear();
    if (ready) TTF_Quit();
    ready = false;
}

void* TextCache::FontFor(int pixels, bool bold) {
    if (!ready) return nullptr;
    auto [it, fresh] = fonts.try_emplace({pixels, bold}, nullptr);
    // A font that fails to open stays in the map as null, so the failure is logged once per size
    // and weight and not tried again.
    if (fresh) {
        it->second = TTF_OpenFont(bold ? kBold : kRegular, pixels);
        if (!it->second) Log::Write(std::string("cannot open the font ") + (bold ? kBold : kRegular) + ": " + TTF_GetError());
    }
    return it->second;
}

// The caller owns the texture and must pass it to Drop. With no font, empty text or a failed
// rendering the picture is empty.
TextPicture TextCache::Make(const std::string& text, int pixels, bool bold) {
    auto* font = static_cast<TTF_Font*>(FontFor(pixels, bold));
    if (!font || text.empty()) return {};
    // Rendered in white so that the vertex colour alone decides the ink, and one picture serves
    // any colour.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return {};
    TextPicture picture{Upload(surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    return picture;
}

void TextCache::Drop(const TextPicture& picture) {
    if (picture.texture) glDeleteTextures(1, &picture.texture);
}

// The pointer is the cache's own and lasts until EndFrame or Destroy removes the entry, so fetch
// it again each frame.
const TextCache::Entry* TextCache::Get(const std::string& text, int pixels, bool bold) {
    if (text.empty()) return nullptr;
    auto key = std::make_tuple(text, pixels, bold);
    auto found = entries.find(key);
    if (found != entries.end()) {
        found->second.lastUsed = frame;
        return &found->second;
    }
    TextPicture picture = Make(text, pixels, bold);
    // Failures are not stored, so the next call tries again.
    if (!picture.texture) return nullptr;
    return &entries.emplace(key, Entry{picture, frame}).first->second;
}

// Measures without making a texture; gives 0 for empty text or on failure.
int TextCache::Width(const std::string& text, int pixels, bool bold) {
    auto* font = static_cast<TTF_Font*>(FontFor(pixels, bold));
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The regular face sets the spacing for both weights, so a bold word does not shift its line;
// without a font the pixel size stands in.
int TextCache::LineHeight(int pixels) {
    auto* font = static_cast<TTF_Font*>(FontFor(pixels, false));
    return font ? TTF_FontLineSkip(font) : pixels;
}

// Call once per frame. A picture last fetched in frame 10 survives until the counter reaches 131,
// when 121 exceeds kKeepFrames. Fonts stay open.
void TextCache::EndFrame() {
    ++frame;
    std::erase_if(entries, [this](auto& e) {
        bool old = frame - e.second.lastUsed > kKeepFrames;
        if (old) Drop(e.second.picture);
        return old;
    });
}

}  // namespace engine::gl
