// How long the list window's check list takes to show one category, from a
// hundred lines to 50 MB, painted included, against reading the same bytes
// from disk with a plain ReadFile, and against two floors: a bare list box of
// the same styles filled with the same lines, and a list box without data
// told only the count. The library's reading of the category (the parse, the
// entry table) is shown beside the read.
#include "PlainFiles.h"
#include "library/Library.h"
#include "ui/Application.h"
#include "ui/CheckListBox.h"
#include "ui/Form.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const ui::TFormSpec kSpec{L"TBenchList", "List", WS_OVERLAPPEDWINDOW, 0, 10, 10,
                          352,           430,    COLOR_BTNFACE};

class TBenchForm : public ui::TForm {
public:
    TBenchForm() : TForm(kSpec) {}
    ui::TCheckListBox List;

protected:
    void CreateControls() override { List.Create(*this, {0, 0, 352, 430, ""}, 13); }
};

class OneCategory : public ICategoryStore {
public:
    explicit OneCategory(std::string bytes) : bytes_(std::move(bytes)) {}
    std::vector<std::string> Names() override { return {"kategorie"}; }
    std::string Read(const std::string&) override { return bytes_; }
    void Write(const std::string&, const std::string&) override {}
    // The bench makes and removes no category.
    void Create(const std::string&, const std::string&) override {}
    void Remove(const std::string&) override {}

private:
    std::string bytes_;
};

} // namespace

int main() {
    ui::TApplication app(GetModuleHandleW(nullptr));
    TBenchForm* form = nullptr;
    app.CreateForm(form);
    form->Show();
    std::printf("%-7s %9s %11s %11s %11s %11s %11s %7s\n", "lines", "bytes", "plain read",
                "library", "list shown", "bare list", "no-data", "ratio");
    for (const std::size_t lines : {100u, 500u, 2000u, 36000u, 819200u}) {
        std::string bytes;
        for (std::size_t l = 0; l < lines; ++l) {
            std::string line = (l % 7 == 0 ? "-" : "") + std::string("Každý den je dobrý den ") +
                               std::to_string(l);
            // The largest is 50 MB, 64 bytes a line.
            if (lines > 100000)
                line.resize(62, '.');
            bytes += line + "\r\n";
        }
        const std::string path = "bench-category.tvm";
        WriteAll(path, bytes);
        const double r0 = Now();
        const std::string read = ReadAll(path);
        const double plain = Now() - r0;

        OneCategory store(read);
        TLibrary library;
        const double l0 = Now();
        library.Load(store);
        library.ShowEntriesOf(0);
        const double loaded = Now() - l0;
        const double s0 = Now();
        form->List.SetModel(&library.Entries());
        RedrawWindow(form->List.Handle(), nullptr, nullptr, RDW_UPDATENOW);
        const double shown = Now() - s0;
        form->List.SetModel(nullptr);
        const auto listBox = [&](DWORD style) {
            return CreateWindowExW(0, L"LISTBOX", L"",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED |
                                       LBS_NOINTEGRALHEIGHT | style,
                                   0, 0, 352, 430, form->Handle(), nullptr, nullptr, nullptr);
        };
        // The same lines in a bare list box of the same styles, not subclassed.
        HWND bare = listBox(LBS_HASSTRINGS);
        const double b0 = Now();
        SendMessageW(bare, WM_SETREDRAW, FALSE, 0);
        SendMessageW(bare, LB_INITSTORAGE, lines, bytes.size() * 2);
        for (int i = 0; i < library.Entries().Count(); ++i)
            SendMessageW(
                bare, LB_ADDSTRING, 0,
                reinterpret_cast<LPARAM>(base::Utf8ToWide(library.Entries().Text(i)).c_str()));
        SendMessageW(bare, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(bare, nullptr, nullptr, RDW_UPDATENOW);
        const double bareMs = Now() - b0;
        DestroyWindow(bare);
        HWND data = listBox(LBS_NODATA);
        const double d0 = Now();
        SendMessageW(data, LB_SETCOUNT, lines, 0);
        RedrawWindow(data, nullptr, nullptr, RDW_UPDATENOW);
        const double dataMs = Now() - d0;
        DestroyWindow(data);
        std::printf("%-7zu %9zu %9.1fms %9.1fms %9.1fms %9.1fms %9.1fms %7.2f\n", lines,
                    bytes.size(), plain, loaded, shown, bareMs, dataMs, shown / bareMs);
        DeleteFileA(path.c_str());
    }
    std::printf("ratio: list shown / bare list (target at most 1.2)\n");
    app.DestroyForms();
    return 0;
}
