#include "base/Words.h"

#include <array>

namespace {
struct TEntry {
    TWord word;
    const char* text;
};

// In the order of TWord, which the table's check below holds it to.
constexpr TEntry kWords[] = {
    {TWord::TitlePrefix, "Tavimor "},
    {TWord::CreditSuffix, " © Kelvara"},
    {TWord::PageFont, "Font"},
    {TWord::PagePosition, "Pozice"},
    {TWord::PageInterval, "Časový interval"},
    {TWord::PageList, "Afirmace"},
    {TWord::PageMethod, "Způsob zobrazeni"},
    {TWord::PageWhen, "Kdy"},
    {TWord::Start, "&Start"},
    {TWord::Stop, "Sto&p"},
    {TWord::Exit, "E&xit"},
    {TWord::ChangeFont, "Změnit font ..."},
    {TWord::SampleText, "Text afirmace"},
    {TWord::PositionGroup, "Zobrazit afirmaci"},
    {TWord::PositionAtCursor, "nad kurzor myši"},
    {TWord::PositionCentre, "do středu obrazovky"},
    {TWord::PositionStored, "podle nastavení"},
    {TWord::SetPosition, "Nastavit pozici afirmace"},
    {TWord::IntervalLabel, "Interval v sekundách"},
    {TWord::FlashLabel, "Doba bliknutí v milisekundách"},
    {TWord::ChooseList, "Vybrat seznam ..."},
    {TWord::SelectGroup, "Vybírat afirmace "},
    {TWord::SelectSequential, "Sekvenčně"},
    {TWord::SelectRandom, "Náhodně"},
    {TWord::MethodGroup, "Metoda"},
    {TWord::MethodFlash, "Blikání"},
    {TWord::MethodPermanent, "Permanentní průhledné"},
    {TWord::OpacityLabel, "Průhlednost"},
    {TWord::NothingChosen, "Není vybrána žádná afirmace!"},
    {TWord::WarningCaption, "Warning"},
    {TWord::HotKeyTaken, "Klávesová zkratka %s je již používána jinou aplikací"},
    {TWord::HoursLimited, "&Jen v pracovní době"},
    {TWord::DayMonday, "&Po"},
    {TWord::DayTuesday, "&Út"},
    {TWord::DayWednesday, "S&t"},
    {TWord::DayThursday, "&Čt"},
    {TWord::DayFriday, "P&á"},
    {TWord::DaySaturday, "S&o"},
    {TWord::DaySunday, "&Ne"},
    {TWord::HoursDash, "–"},
    {TWord::HoursFieldFrom, "%s od"},
    {TWord::HoursFieldTo, "%s do"},
    {TWord::HoursFieldFromSecond, "%s od, druhý rozsah"},
    {TWord::HoursFieldToSecond, "%s do, druhý rozsah"},
    {TWord::HoursFaultTitle, "Čas nelze použít"},
    {TWord::HoursTimeChars, "Čas se píše číslicemi a dvojtečkou, například 8:30."},
    {TWord::HoursNotATime, "Zadejte čas ve tvaru H:MM, od 0:00 do 24:00."},
    {TWord::HoursNoStartAt24, "Rozsah může začít nejpozději ve 23:59."},
    {TWord::HoursMissingTime, "Zadejte začátek i konec rozsahu."},
    {TWord::HoursNoRange, "Zadejte alespoň jeden rozsah, nebo den vypněte."},
    {TWord::HoursSameTimes, "Konec rozsahu musí být jiný než jeho začátek."},
    {TWord::CallsCheck, "Pozastavit během &hovoru"},
    {TWord::AwayLabel, "Čekat po nečinnosti (min)"},
    {TWord::ShowItem, "&Zobrazit"},
    {TWord::PauseItem, "&Pozastavit"},
    {TWord::PauseQuarter, "na &15 minut"},
    {TWord::PauseHour, "na 1 &hodinu"},
    {TWord::PauseTomorrow, "do &zítřka"},
    {TWord::ResumeItem, "Po&kračovat"},
    {TWord::SomethingToSee, "něco se nepodařilo, otevřete okno"},
    {TWord::TrayKeyWinSpace, "Win+Mezerník"},
    {TWord::TrayKeyWinAltSpace, "Win+Alt+Mezerník"},
    {TWord::TrayKeyNone, "bez klávesové zkratky"},
    {TWord::ListTitle, "Seznam afirmací"},
    {TWord::Close, "Zavřít"},
    {TWord::CategoriesLabel, "Kategorie afirmací"},
    {TWord::EntriesLabel, "Afirmace"},
    {TWord::AddEntry, "&Přidat…"},
    {TWord::EditEntry, "&Upravit…"},
    {TWord::RemoveEntry, "&Odebrat"},
    {TWord::AddCategory, "Nová &kategorie…"},
    {TWord::RemoveCategory, "Odebrat kategorii"},
    {TWord::OpenFolder, "Otevřít složku"},
    {TWord::NewEntryTitle, "Nová afirmace"},
    {TWord::EditEntryTitle, "Upravit afirmaci"},
    {TWord::NewCategoryTitle, "Nová kategorie"},
    {TWord::EntryPrompt, "&Text afirmace:"},
    {TWord::CategoryPrompt, "&Název kategorie:"},
    {TWord::AskRemoveEntry, "Odebrat afirmaci %s?"},
    {TWord::AskRemoveCategory,
     "Odebrat kategorii %s? Její soubor se přesune do Koše, odkud ho lze obnovit."},
    {TWord::EntryEmpty, "Napište text afirmace."},
    {TWord::EntryDash,
     "Afirmace nesmí začínat znakem „-“: řádek, který jím začíná, soubor čte jako vypnutou "
     "afirmaci."},
    {TWord::EntryLineBreak, "Afirmace musí být na jednom řádku."},
    {TWord::EntryNotInCp1250,
     "Soubor kategorie je v kódování Windows-1250, které neumí tyto znaky: %s. Vynechte je, "
     "nebo soubor uložte v Poznámkovém bloku v kódování UTF-8."},
    {TWord::EntryNotInUtf8, "Tyto znaky nejsou platný text Unicode: %s."},
    {TWord::CategoryNameEmpty, "Napište název kategorie."},
    {TWord::CategoryNameChars,
     "Název kategorie nesmí obsahovat %s: Windows takové znaky v názvu souboru nepřijme."},
    {TWord::CategoryNameReserved,
     "Název %s Windows vyhrazují pro zařízení, soubor tak pojmenovat nelze."},
    {TWord::CategoryNameEnd, "Název kategorie nesmí končit tečkou ani mezerou."},
    {TWord::CategoryNameLong,
     "Název kategorie je příliš dlouhý: v této složce smí mít nejvýše %s znaků."},
    {TWord::CategoryNameTaken,
     "Kategorie %s už existuje (velká a malá písmena se v názvech souborů nerozlišují)."},
    {TWord::CategoryAppeared, "Soubor kategorie %s se mezitím objevil ve složce; nebyl přepsán."},
    {TWord::EntryGone, "Kategorie %s už ve složce není, změna nebyla uložena."},
    {TWord::EntryGoneMeanwhile,
     "Kategorii %s mezitím změnil jiný program a afirmace %s v ní už není; změna nebyla "
     "uložena."},
    {TWord::EntryReadAsUtf8,
     "Soubor kategorie %s je v kódování Windows-1250 a po této změně by se četl jako UTF-8, "
     "takže by se jeho texty změnily; změna nebyla uložena. Uložte soubor v Poznámkovém bloku "
     "v kódování „UTF-8 s BOM“ a zkuste to znovu."},
    {TWord::BannerOk, "OK"},
    {TWord::Check, "Zaškrtnout"},
    {TWord::Uncheck, "Zrušit zaškrtnutí"},
    {TWord::Ok, "OK"},
    {TWord::Cancel, "Storno"},
    {TWord::TextOnOneLine, "Text musí být na jednom řádku: vložený text obsahuje zalomení řádku."},
    {TWord::CannotRecycle, "Soubor %s nelze přesunout do koše"},
    {TWord::CannotOpenFolder, "Složku %s nelze otevřít"},
    {TWord::Quoted, "„%s“"},
    {TWord::AndMore, " a %s dalších"},
    {TWord::CategoryGone,
     "Kategorie %s už ve složce není, změny jejích zaškrtnutí nebyly uloženy."},
    {TWord::CategoryReadInPart, "Kategorie %s se dá přečíst jen zčásti, proto se do ní "
                                "nezapisuje; změny jejích zaškrtnutí nebyly uloženy."},
    {TWord::CategoryChangedMeanwhile,
     "Kategorii %s mezitím změnil jiný program a už v ní nejsou afirmace, jejichž "
     "zaškrtnutí jste změnili: %s. Tyto změny nebyly uloženy."},
    {TWord::CategoriesReadInPart,
     "Tyto kategorie se daly přečíst jen zčásti (text obsahuje znak NUL nebo soubor "
     "UTF-16 má lichý počet bajtů): %s. Jejich zaškrtnutí nelze měnit, protože zápis by "
     "zničil zbytek souboru."},
    {TWord::SettingsNotStored,
     "Nastavení nelze uložit: %s nelze přečíst (%s). Změny nastavení nebyly uloženy"},
    {TWord::SettingsNotHeld,
     "Nastavení nelze uložit: %s nelze zamknout před ostatními spuštěnými kopiemi programu "
     "(%s). Změny nastavení nebyly uloženy"},
    {TWord::UnknownError, "Unknown error."},
    {TWord::EmptyKey, "Key cannot be an empty string"},
    {TWord::KeyNotFound, "Key \"%s\" not found"},
    {TWord::CannotOpenFile, "Cannot open file %s"},
    {TWord::CannotCreateFile, "Cannot create file %s"},
    {TWord::StreamReadError, "Stream read error"},
    {TWord::StreamWriteError, "Stream write error"},
    {TWord::StreamErrorIn, "%s in %s"},
    {TWord::GatePaused, "pozastaveno"},
    {TWord::GatePausedUntil, "pozastaveno do %s"},
    {TWord::GateOutsideHours, "mimo pracovní dobu"},
    {TWord::GateOutsideHoursUntil, "mimo pracovní dobu do %s"},
    {TWord::GateLocked, "zamčeno nebo běží spořič obrazovky"},
    {TWord::GatePresenting, "prezentujete"},
    {TWord::GateFullScreen, "program na celé obrazovce"},
    {TWord::GateCall, "probíhá hovor"},
    {TWord::GateFocus, "probíhá relace soustředění"},
    {TWord::GateDisplayOff, "obrazovka je vypnutá"},
    {TWord::GateAway, "nejste u počítače"},
    {TWord::GateTomorrowAt, "zítřka %s"},
    {TWord::GateMondayAt, "pondělí %s"},
    {TWord::GateTuesdayAt, "úterý %s"},
    {TWord::GateWednesdayAt, "středy %s"},
    {TWord::GateThursdayAt, "čtvrtka %s"},
    {TWord::GateFridayAt, "pátku %s"},
    {TWord::GateSaturdayAt, "soboty %s"},
    {TWord::GateSundayAt, "neděle %s"},
    {TWord::HoursUnreadable, "Pracovní dobu %s nelze přečíst; dokud ji neopravíte, afirmace "
                             "se zobrazují v kteroukoli dobu."},
    {TWord::RewriteUnfinished,
     "Soubor %s zůstal po přerušeném přepisu neúplný a nepřečte se, dokud se přepis "
     "nedokončí"},
    {TWord::RewriteDropped,
     "Přepis souboru %s, který se dříve přerušil, nebyl dokončen: soubor se od té doby "
     "změnil, nebo to nelze poznat. Soubor zůstal tak, jak je; zkontrolujte jeho obsah."},
};

constexpr bool InWordOrder() {
    if (std::size(kWords) != static_cast<std::size_t>(TWord::Count))
        return false;
    for (std::size_t i = 0; i < std::size(kWords); ++i)
        if (static_cast<std::size_t>(kWords[i].word) != i)
            return false;
    return true;
}
static_assert(InWordOrder(), "every word has one row, in the order of TWord");
} // namespace

const char* Word(TWord word) {
    const auto i = static_cast<std::size_t>(word);
    return i < std::size(kWords) ? kWords[i].text : "";
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> texts) {
    std::string out;
    const std::string_view* next = texts.begin();
    for (std::size_t at = 0;;) {
        const std::size_t place = pattern.find("%s", at);
        if (place == std::string_view::npos) {
            out.append(pattern.substr(at));
            return out;
        }
        out.append(pattern.substr(at, place - at));
        if (next != texts.end())
            out.append(*next++);
        at = place + 2;
    }
}

std::string Format(TWord pattern, std::initializer_list<std::string_view> texts) {
    return FormatText(Word(pattern), texts);
}
