// quillmere-cli's two outputs on Windows: into a console its Japanese texts
// must show as they are whatever the console's code page, so the console
// gets UTF-16, never the UTF-8 bytes; into one file shared by both, each
// text must arrive when it is written, so log lines and notice keep their
// order. Windows only.
#ifdef _WIN32

#include "cli_run.h"
#include "support/file_bytes.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere::testing;

namespace {

// Every row of the screen buffer without the spaces that pad it, one line each.
std::wstring screen_text(HANDLE screen)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return L"(no screen buffer)";
    std::wstring text;
    std::vector<wchar_t> row(static_cast<size_t>(info.dwSize.X));
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
        std::wstring line(row.data(), read);
        line.erase(line.find_last_not_of(L' ') + 1);
        text += line + L"\n";
    }
    return text;
}

// The console's code page is the American one, in which the UTF-8 bytes of
// the Japanese texts would show as other characters.
TEST(CliConsole, ShowsJapaneseTextsWhateverTheConsolesCodePage)
{
    // A console of the test's own: one it was started in is left alone, and
    // Wine attaches a program started without one to a stand-in that has
    // no screen buffer.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    const UINT code_page = GetConsoleOutputCP();
    ASSERT_TRUE(SetConsoleOutputCP(437));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    ScratchFolder scratch;
    write_file(scratch.path() / path_of("地図.xml"), "");

    const int status = run_with_handles({QUILLMERE_CLI, "地図.xml", "."}, scratch.path(), screen, screen);
    const std::wstring shown = screen_text(screen);

    CloseHandle(screen);
    SetConsoleOutputCP(code_page);
    EXPECT_EQ(status, 1);
    for (const std::wstring& expected : {std::wstring(L"XMLファイルを読み込み中..."),
                                         std::wstring(L"❌ XML読み込み失敗: no element found: line 1, column 0"),
                                         std::wstring(L"\n読み込みエラー: XMLの読み込みに失敗しました。\n")}) {
        EXPECT_NE(shown.find(expected), std::wstring::npos)
            << "missing: " << utf8_of(fs::path(expected)) << "\nshown:\n" << utf8_of(fs::path(shown));
    }
}

// Standard error is written at once, standard output is buffered by the C
// library unless each write is flushed.
TEST(CliOutput, LogLinesAndNoticeKeepTheirOrderInOneFile)
{
    ScratchFolder scratch;
    write_file(scratch.path() / "sitemap.xml", "");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const fs::path output_path = scratch.path() / "output.txt";
    const HANDLE output = CreateFileW(output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                      CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);

    const int status = run_with_handles({QUILLMERE_CLI, "sitemap.xml", "."}, scratch.path(), output, output);
    CloseHandle(output);

    EXPECT_EQ(status, 1);
    const std::string written = read_file(output_path);
    const size_t reading = written.find("XMLファイルを読み込み中...");
    const size_t failed = written.find("❌ XML読み込み失敗");
    const size_t notice = written.find("読み込みエラー: XMLの読み込みに失敗しました。");
    // A read failure shows its notice before it logs the failure.
    EXPECT_NE(failed, std::string::npos) << written;
    EXPECT_LT(reading, notice) << written;
    EXPECT_LT(notice, failed) << written;
}

}  // namespace

#endif
