/*
 * Solves linear equations by picking the largest remaining element as pivot, clearing the column
 * below it, then substituting backwards. Solve first calls Initialise, which copies the input and
 * resets the row and column maps; FindPivot and the elimination then address elements through
 * those maps. The solution is finally read back in the caller's order of unknowns.
 */
#include "foundation/math/SimEqSolver.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace MathHelper {

SimEqSolver::SimEqSolver(int numEqs, int numUnknowns) { SetSize(numEqs, numUnknowns); }

void SimEqSolver::SetSize(int numEqs, int numUnknowns) {
    const int unknowns = numUnknowns < 0 ? numEqs : numUnknowns;
    SetNumRowsColumns(numEqs, unknowns + 1);
}

void SimEqSolver::SetNumRowsColumns(int nr, int nc) {
    if (nr < 0 || nc < 0) throw std::invalid_argument("SimEqSolver: row and column counts must not be negative");
    if (nr == _nr && nc == _nc) return;
    _nr = nr;
    _nc = nc;
    const auto rows = static_cast<std::size_t>(nr);
    const auto cols = static_cast<std::size_t>(nc);
    _lm.assign(rows * cols, 0.0f);
    _rm.assign(rows, 0);
    _cm.assign(cols, 0);
    _cmi.assign(cols, 0);
    _sv.assign(rows, 0.0f);
}

void SimEqSolver::Initialise(const Matrix& m) {
    const int rows = static_cast<int>(m.size());
    const int cols = rows > 0 ? static_cast<int>(m[0].size()) : 0;
    // The checks come before any member changes, so a rejected matrix leaves the solver as it was.
    for (const auto& row : m) {
        if (static_cast<int>(row.size()) != cols) throw std::invalid_argument("SimEqSolver: rows of m differ in length");
    }
    if (cols < rows) throw std::invalid_argument("SimEqSolver: m needs at least as many columns as rows");
    SetNumRowsColumns(rows, cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) _lm[static_cast<std::size_t>(i * cols + j)] = m[i][j];
        _rm[i] = i;
    }
    for (int j = 0; j < cols; ++j) _cm[j] = j;
    _pr = _pc = -1;
    _pv = 0.0f;
}

void SimEqSolver::FindPivot(int sr) {
    _pr = _pc = -1;
    _pv = 0.0f;
    for (int i = sr; i < _nr; ++i) {
        for (int j = sr; j < _nr; ++j) {
            const float value = L(i, j);
            // The strict comparison keeps the first of equal candidates, and a NaN element is
            // never chosen.
            if (std::fabs(value) > std::fabs(_pv)) {
                _pr = i;
                _pc = j;
                _pv = value;
            }
        }
    }
}

const std::vector<float>* SimEqSolver::Solve(const Matrix& m) {
    Initialise(m);
    const int nr = _nr, nc = _nc;
    for (int sr = 0; sr < nr; ++sr) {
        FindPivot(sr);
        if (_pv == 0.0f) return nullptr;
        // FindPivot reports logical positions, so swapping map entries is enough to bring the
        // pivot to (sr, sr).
        if (_pr != sr) std::swap(_rm[sr], _rm[_pr]);
        if (_pc != sr) std::swap(_cm[sr], _cm[_pc]);
        L(sr, sr) = 1.0f;
        for (int j = sr + 1; j < nc; ++j) L(sr, j) /= _pv;
        for (int i = sr + 1; i < nr; ++i) {
            const float a = L(i, sr);
            if (a == 0.0f) continue;
            L(i, sr) = 0.0f;
            for (int j = sr + 1; j < nc; ++j) L(i, j) -= a * L(sr, j);
        }
    }
    // Going upwards from the last row, the right-hand side of row i is already final when it is
    // used, so only that column needs updating in the rows above.
    for (int i = nr - 1; i >= 0; --i) {
        for (int j = 0; j < i; ++j) {
            const float a = L(j, i);
            if (a == 0.0f) continue;
            L(j, i) = 0.0f;
            L(j, nc - 1) -= a * L(i, nc - 1);
        }
    }
    for (int k = 0; k < nc; ++k) _cmi[_cm[k]] = k;
    // Column swaps move unknown u to logical column _cmi[u], and its value sits in the logical row
    // of the same index. For 2y = 4 and x + y = 3, the first pivot is the 2 in column 1, so x is
    // read from logical row 1, giving {1, 2}.
    for (int u = 0; u < nr; ++u) {
        _sv[u] = _lm[static_cast<std::size_t>(_rm[_cmi[u]] * nc + _cm[nc - 1])];
    }
    return &_sv;
}

}  // namespace MathHelper
