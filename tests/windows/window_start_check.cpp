// Starts the window program as a user would, on the real Windows platform of
// the toolkit, and checks what appears: a top-level window of that process
// titled "Quillmere" with a 760 x 520 client area, painted with the window's
// widgets rather than left blank; saves the client area as a BMP and closes
// the window with a close request, which must end the program cleanly.
// Usage: window_start_check PROGRAM SCREENSHOT.bmp
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

using namespace std::chrono_literals;

int failures = 0;

int row_size(int width)
{
    return (width * 3 + 3) & ~3;
}

void fail(const std::string& reason)
{
    std::fprintf(stderr, "window_start_check: %s\n", reason.c_str());
    ++failures;
}

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

struct Search {
    DWORD process_id;
    HWND found = nullptr;
};

BOOL CALLBACK match_window(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (owner == search->process_id && IsWindowVisible(window) && std::wstring(title) == L"Quillmere") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Waits for the program's main window; nullptr when the program ends first
// or shows none within the time a slow start may take.
HWND wait_for_window(const PROCESS_INFORMATION& program)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        Search search{program.dwProcessId};
        EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        DWORD code = 0;
        if (GetExitCodeProcess(program.hProcess, &code) && code != STILL_ACTIVE) {
            fail("the program ended with exit code " + std::to_string(code) + " before it showed a window");
            return nullptr;
        }
        std::this_thread::sleep_for(100ms);
    }
    fail("no top-level window titled \"Quillmere\" appeared within 60 s");
    return nullptr;
}

// The client area as the screen shows it, 24-bit rows bottom-up as in a BMP.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    bool operator==(const Capture&) const = default;
};

Capture capture_client_area(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    Capture capture{client.right, client.bottom, {}};
    HDC window_dc = GetDC(window);
    HDC memory_dc = CreateCompatibleDC(window_dc);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), capture.width, capture.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory_dc, bitmap);
    BitBlt(memory_dc, 0, 0, capture.width, capture.height, window_dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    capture.pixels.assign(bytes, bytes + row_size(capture.width) * capture.height);
    SelectObject(memory_dc, previous);
    DeleteObject(bitmap);
    DeleteDC(memory_dc);
    ReleaseDC(window, window_dc);
    return capture;
}

// Labels and buttons leave many shades where their text is smoothed; a
// window left blank or filled with one colour has one or two.
std::size_t colour_count(const Capture& capture)
{
    const int row = row_size(capture.width);
    std::unordered_set<unsigned> colours;
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x) {
            const unsigned char* p = capture.pixels.data() + y * row + x * 3;
            colours.insert(p[0] | p[1] << 8 | p[2] << 16);
        }
    return colours.size();
}

// The first paint follows the window's appearance after a while that a cold
// start (Wine reading its fonts for the first time) makes long. The window
// counts as shown once it is painted and two captures in a row agree, so
// the screenshot is not taken halfway through a paint.
Capture wait_for_paint(HWND window)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    Capture last = capture_client_area(window);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(250ms);
        Capture next = capture_client_area(window);
        if (next == last && colour_count(next) >= 16)
            return next;
        last = std::move(next);
    }
    fail("the client area shows " + std::to_string(colour_count(last)) +
         " colours after 60 s: nothing painted on it, or never done painting");
    return last;
}

void save_bmp(const Capture& capture, const std::filesystem::path& path)
{
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), capture.width, capture.height, 1, 24, BI_RGB,
                            DWORD(capture.pixels.size()), 0, 0, 0, 0};
    const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    BITMAPFILEHEADER file{0x4d42, DWORD(offset + capture.pixels.size()), 0, 0, offset};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(capture.pixels.data()), std::streamsize(capture.pixels.size()));
    if (!out)
        fail("cannot write " + utf8(path.wstring()));
}

void close_and_wait(HWND window, const PROCESS_INFORMATION& program)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(program.hProcess, 30000) != WAIT_OBJECT_0) {
        fail("the program did not end within 30 s of a close request");
        TerminateProcess(program.hProcess, 1);
        return;
    }
    DWORD code = 0;
    GetExitCodeProcess(program.hProcess, &code);
    if (code != 0)
        fail("the program ended with exit code " + std::to_string(code) + " after a close request");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_start_check PROGRAM SCREENSHOT.bmp\n");
        return 2;
    }
    std::wstring command_line = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessW(argv[1], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &program)) {
        fail("cannot start " + utf8(argv[1]) + " (error " + std::to_string(GetLastError()) + ")");
        return 1;
    }
    HWND window = wait_for_window(program);
    if (window) {
        const Capture shown = wait_for_paint(window);
        if (shown.width != 760 || shown.height != 520)
            fail("the client area is " + std::to_string(shown.width) + " x " + std::to_string(shown.height) +
                 ", not 760 x 520");
        save_bmp(shown, argv[2]);
        close_and_wait(window, program);
    } else {
        TerminateProcess(program.hProcess, 1);
    }
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    return failures ? 1 : 0;
}
