#pragma once

#include <cstddef>
#include <vector>

namespace MathHelper {

/// Solves a small system of simultaneous linear equations by Gauss-Jordan
/// elimination with full pivoting, reusing its working arrays between calls.
/// A plain object owned by its user; main thread only.
///
/// The system is an augmented matrix: one row per equation, one column per
/// unknown, the last column the right-hand sides. Rows and columns are
/// swapped only in the row and column maps; the working copy of the matrix is
/// never reordered. The pivot search looks at the first `rows` columns only,
/// so a system has as many unknowns as equations (columns = rows + 1).
class SimEqSolver final {
public:
    /// Rows of an augmented matrix; every row must have the same length.
    using Matrix = std::vector<std::vector<float>>;

    /// No arrays yet.
    SimEqSolver() = default;
    /// SetSize(numEqs, numUnknowns).
    SimEqSolver(int numEqs, int numUnknowns);

    /// numEqs rows and numUnknowns + 1 columns; a negative numUnknowns means
    /// as many unknowns as equations.
    void SetSize(int numEqs, int numUnknowns = -1);
    /// Nothing when both counts are the current ones; otherwise new arrays of
    /// these sizes. Negative counts throw std::invalid_argument.
    void SetNumRowsColumns(int nr, int nc);
    /// Takes a working copy of m (resizing to its counts) and resets the maps
    /// and the pivot. Throws std::invalid_argument for rows of unequal length
    /// or fewer columns than rows.
    void Initialise(const Matrix& m);
    /// The pivot search of elimination step `sr`: the element of largest
    /// absolute value in logical rows and columns sr .. rows - 1; the first
    /// of equal candidates in row-major order wins. No non-zero element
    /// leaves the pivot at row and column -1, value 0.
    void FindPivot(int sr);

    /// The solution of the system in m, one value per equation, or nullptr
    /// when the system is singular. The vector is the solver's own and is
    /// overwritten by its next solve. Throws as Initialise.
    const std::vector<float>* Solve(const Matrix& m);

    int _pPivotRow() const { return _pr; }
    int _pPivotColumn() const { return _pc; }
    float _pPivotValue() const { return _pv; }

private:
    /// Element of logical row r and logical column c.
    float& L(int r, int c) { return _lm[static_cast<std::size_t>(_rm[r] * _nc + _cm[c])]; }

    std::vector<float> _lm;  // _nr x _nc, row-major
    int _nr = 0;
    int _nc = 0;
    std::vector<int> _rm;   // logical row -> row of _lm
    std::vector<int> _cm;   // logical column -> column of _lm
    std::vector<int> _cmi;  // column of _lm -> logical column, filled by Solve
    int _pr = -1;
    int _pc = -1;
    float _pv = 0.0f;
    std::vector<float> _sv;
};

}  // namespace MathHelper
