// A category file of any bytes, read, one check toggled, saved and read back:
// the same encoding, the same entries with the same checks but the one
// toggled, and a normal form that writing again leaves as it is.
#include "library/Library.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace {
class OneFile : public ICategoryStore {
public:
    std::string bytes;
    int writes = 0;
    std::vector<std::string> Names() override { return {"k"}; }
    std::string Read(const std::string&) override { return bytes; }
    void Write(const std::string&, const std::string& b) override {
        bytes = b;
        ++writes;
    }
    // The fuzzed path makes and removes no category.
    void Create(const std::string&, const std::string&) override { __builtin_trap(); }
    void Remove(const std::string&) override { __builtin_trap(); }
};

void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OneFile store;
    store.bytes.assign(reinterpret_cast<const char*>(data), size);
    const TParsedCategory before = ReadCategory(store.bytes);
    TLibrary library;
    library.Load(store);
    library.ShowEntriesOf(0);
    ICheckList& entries = library.Entries();
    // The entry the input's length points at, or the category's own check.
    int toggled = entries.Count() > 0 ? static_cast<int>(size % (entries.Count() + 1)) - 1 : -1;
    if (toggled >= 0 && !entries.CanChange(toggled))
        toggled = -1;
    ICheckList& list = toggled >= 0 ? entries : library.Categories();
    const int index = toggled >= 0 ? toggled : 0;
    const bool canChange = list.CanChange(index);
    list.SetChecked(index, !list.Checked(index));
    library.Save(store);
    if (!canChange || before.List->ReadInPart) {
        // Read only in part: never written.
        Require(store.writes == 0 && !canChange);
        return 0;
    }
    Require(store.writes == 1);
    const TParsedCategory after = ReadCategory(store.bytes);
    Require(!after.List->ReadInPart);
    Require(after.List->Encoding == before.List->Encoding);
    Require(after.Checked == (toggled >= 0 ? before.Checked : !before.Checked));
    Require(after.List->Entries.size() == before.List->Entries.size());
    for (std::size_t i = 0; i < before.List->Entries.size(); ++i) {
        Require(after.List->Entries[i].Text == before.List->Entries[i].Text);
        Require(after.List->Entries[i].Checked ==
                (before.List->Entries[i].Checked != (static_cast<int>(i) == toggled)));
    }
    Require(CategoryFileBytes(after.Checked, *after.List) == store.bytes);
    return 0;
}
