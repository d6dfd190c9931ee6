/*
 * Maps the numeric error codes used across the suite to fixed Polish messages. GetErrorDesc
 * searches the table in order and returns a pointer to a string literal, so the text lasts for the
 * whole program and the caller must neither free nor change it. Any code missing from the table,
 * such as 0, 23 or 27, yields kUnknownError.
 */
#include <orvane/ErrorTexts.h>

#include <algorithm>
#include <iterator>

namespace orvane {

namespace {

// One table row: a code and the text shown for it.
struct ErrorText {
  // Matched exactly against the value passed to GetErrorDesc.
  int code;
  // Points to a string literal with static storage.
  const char* text;
};

// Kept in UTF-8: the suite's texts are decoded once, here, not at every use.
constexpr ErrorText kErrorTexts[] = {
    {6, "Błędny format pliku DICOM"},
    {7, "PLIK DICOM nie został odnaleziony"},
    {8, "Plik DICOM został już wczytany"},
    {9, "Brak obrazu DICOM"},
    {10, "Plik DICOM nie został wczytany"},
    {11, "Błąd ramki obrazie DICOM"},
    {12, "Nieobsługiwany format pliku DICOM"},
    {13, "Błąd odczytu pliku"},
    {14, "Błąd podczas pobierania ścieżki systemu Windows"},
    {15, "Konfiguracja modułu OREX nie została znaleziona"},
    {16, "Błędna konfiguracja modułu OREX"},
    {17, "Błąd modułu OREX podczas skanowaia kasety"},
    {18, "Skaner OREX nie został uruchi=omiony"},
    {19, "Błąd podczas tworzenia pliku"},
    {20, "Błąd podczas zapisu do pliku"},
    {21, "Błędny filtr DICOM"},
    {22, "Program nie został właściwie zainstalowany - brak zdefiniowanej ścieżki instalacyjnej"},
    {24, "Wystąpił błąd alokacji pamięci"},
    {25, "Błędny format pliku ELSCINT"},
    {26, "Zbyt krótki plik"},
    {28, "Błąd słownika DICOM"},
    {29, "Błąd podczas ładowania zbioru DICOM"},
    {30, "Błąd podczas ładowania obrazu DICOM"},
    {31, "Błąd ramka DICOM"},
    {32, "Źródłowy obraz DICOM jest juz wczytany"},
    {33, "Błąd podczas tworzenia obrazu DICOM"},
    {35, "Błąd podczas tworzenia katalogu"},
    {36, "Błąd podczas kopiowania pliku"},
    {37, "Błędny katalog"},
    {38, "Katalog już istnieje"},
    {39, "Katalog nie istnieje"},
    {40, "Błąd podczas usuwania katalogu"},
    {41, "Błąd podczas usuwania zbioru"},
    {42, "Zbyt długi czas oczekiwania na odpowiedź z serwisu"},
    {43, "Serwis nie istnieje"},
    {44, "Serwis nie został uruchomiony"},
    {45, "Serwis nie został zatrzymany"},
    {46, "Błąd podczas wywołania funkcji API Windows"},
    {47, "Błąd podczas tworzenia serwisu"},
    {48, "Funkcja przerwana przez użytkownika"},
    {49, "Zbiór nie został odnaleziony"},
    {50, "Błąd podczas pobierania statusu serwisu"},
    {51, "Konfiguracja Orvane nie została odnaleziona"},
    {52, "Nieprawidłowy uchwyt pamięci dzielonej"},
    {53, "Nieprawidłowe mapowanie pamięci dzielonej"},
    {54, "Nieprawidłowy indeks pamięci dzielonej"},
    {55, "Problem podczas tworzenia nowego wątku"},
    {56, "Blędna wartość rekordu STUDYINSTA"},
    {57, "Błąd tworzenia pamięci dzielonej"},
    {256, "Rimage - Główny wątek już jest uruchomiony"},
    {257, "Rimage - brak pliku konfiguracyjnego"},
    {258, "Rimage - błąd  tworzenia wątku"},
    {259, "Rimage - błąd tworzenia pliku EDL"},
    {260, "Rimage - błąd parsowania XML przy tworzeniu obrazu"},
    {261, "Rimage - błąd połączenia z usługą RiMAGE"},
    {262, "Rimage - wyjątek podczas zlecania zadania"},
    {263, "Rimage - wyjątek podczas walidacji zadania"},
    {264, "Rimage - brak podłączenia do usługi RiMAGE"},
    {265, "Rimage - błąd tworzenia pliku merge"},
    {266, "Rimage - wyjątek systemu RiMAGE"},
    {267, "Rimage - zadanie tworzenia obrazu nie zostało uruchomione"},
    {268, "Rimage - zadanie tworzenia obrazu zostało już uruchomione"},
    {269, "Rimage - nieznany błąd podczas tworzenia obrazu"},
    {270, "Rimage - zadannie tworzenia płyty zostało już uruchomione"},
    {271, "Rimage - błąd wypalania płyty - nie istnieje obraz"},
    {272, "Rimage - błąd wstrzymywania serwera"},
    {273, "Rimage - nie można pobrać nazwy serwera"},
    {274, "Rimage - błąd startowania serwisu"},
    {275, "Rimage - nieznany typ serwera"},
    {276, "Rimage - nieznany stan serwera"},
    {277, "Rimage - błąd obsługi serwisu (start, stop, itp.)"},
    {278, "Rimage - nie można określić stanu serwisu"},
    {279, "Rimage - serwis RiMAGE został wstrzymany"},
    {280, "Rimage - błąd parsowania XML przy tworzeniu płyty"},
    {281, "Rimage - serwer produkcyjny nie jest uruchomiony"},
    {282, "Rimage - odzyskiwanie zadań zostało uruchomione"},
    {283, "Rimage - błąd podczas wstrzymywania serwera"},
    {284, "Rimage - błąd podczas wznawiania serwera"},
    {285, "Rimage - urządzenie już obsługuje żadany typ nośników"},
    {286, "Rimage - serwer jest zajęty"},
    {287, "Rimage - głown wątek nie odpowiedział w wymaganym czasie"},
    {288, "Rimage - polecenia nie zostało wykonane w całości"},
    {289, "Rimage - błąd servmanager"},
    {290, "Rimage - błędny priorytet"},
    {291, "Rimage - brak identyfikatora orderid"},
    {292, "Rimage - zadanie zostało już wysłane"},
};

// Returned for every code not found in the table, negative codes included.
constexpr const char* kUnknownError = "Nieznany błąd";

}  // namespace

// Exported with C linkage. Because it searches linearly for an exact match, the ascending order of
// the table is not relied on, and if a code were listed twice the first row would win.
extern "C" const char* GetErrorDesc(int code) {
  const auto* found = std::find_if(std::begin(kErrorTexts), std::end(kErrorTexts),
                                   [code](const ErrorText& row) { return row.code == code; });
  // Codes 25 and 26, for example, are the values the Elscint converter returns for a bad format
  // and a cut-short file.
  return found == std::end(kErrorTexts) ? kUnknownError : found->text;
}

}  // namespace orvane
