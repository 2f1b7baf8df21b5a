#pragma once
// The window's one state value. Almost every command requires Browse; a long
// operation runs in Busy (it can be stopped) or Working (it cannot), and the
// grid shows its rows only in Browse, so an operation may change the records
// list under it.
#include <QString>

namespace rivel::ui {

enum class TUiState { Inactive, Browse, Edit, Insert, Add, Working, Loading, Busy, Exporting };

// The text of status panel 1 for `state` (" browse", ...; empty for Working).
QString uiStateText(TUiState state);

// True in the states in which an operation owns the records list: a command
// that would change the records must not start then.
inline bool operationRunning(TUiState state) {
    return state == TUiState::Working || state == TUiState::Loading || state == TUiState::Busy ||
           state == TUiState::Exporting;
}

}  // namespace rivel::ui
