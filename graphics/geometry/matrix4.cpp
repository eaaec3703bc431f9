// The 4x4 matrix helpers and the builders of the combining matrices.
#include "graphics/geometry/matrix4.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestra {

namespace {

// Element (i, j), 0-based, of a column-by-column matrix.
float& matrixElement(std::span<float, 16> M, int i, int j) { return M[i + 4 * j]; }

}  // namespace

void IDNMAT(std::span<float, 16> M) {
  std::fill(M.begin(), M.end(), 0.0F);
  for (int i = 0; i < 4; ++i) matrixElement(M, i, i) = 1.0F;
}

void MATCPY(std::span<const float> source, std::span<float> target) {
  const std::size_t n = std::min(source.size(), target.size());
  std::copy_n(source.begin(), n, target.begin());
}

void MATMUL(std::span<const float, 16> A, std::span<const float, 16> B, std::span<float, 16> C) {
  GripMatrix product{};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      float sum = 0.0F;
      for (int k = 0; k < 4; ++k) sum += A[i + 4 * k] * B[k + 4 * j];
      product[i + 4 * j] = sum;
    }
  }
  std::copy(product.begin(), product.end(), C.begin());
}

void VECMAT(std::span<const float, 4> v, std::span<const float, 16> M, std::span<float, 4> r) {
  std::array<float, 4> result{};
  for (int i = 0; i < 4; ++i) {
    float sum = 0.0F;
    for (int k = 0; k < 4; ++k) sum += M[i + 4 * k] * v[k];
    result[i] = sum;
  }
  std::copy(result.begin(), result.end(), r.begin());
}

void INVMAT(std::span<float, 16> M, int& STATUS) {
  STATUS = 0;
  // The scaling brings every column's largest element to 1 and lifts rows
  // whose largest element is below 1, so that the fixed pivot threshold
  // below is relative to the matrix's own size. M = R M' C, so the inverse
  // is C^-1 M'^-1 R^-1, undone at the end.
  std::array<float, 4> columnFactor{1.0F, 1.0F, 1.0F, 1.0F};
  std::array<float, 4> rowFactor{1.0F, 1.0F, 1.0F, 1.0F};
  for (int j = 0; j < 4; ++j) {
    float c = 0.0F;
    for (int i = 0; i < 4; ++i) c = std::max(c, std::fabs(matrixElement(M, i, j)));
    if (c > 0.0F) {
      for (int i = 0; i < 4; ++i) matrixElement(M, i, j) /= c;
      columnFactor[j] = c;
    }
  }
  for (int i = 0; i < 4; ++i) {
    float r = 0.0F;
    for (int j = 0; j < 4; ++j) r = std::max(r, std::fabs(matrixElement(M, i, j)));
    if (r > 0.0F && r < 1.0F) {
      for (int j = 0; j < 4; ++j) matrixElement(M, i, j) /= r;
      rowFactor[i] = r;
    }
  }

  std::array<bool, 4> pivoted{};
  std::array<int, 4> swapRow{};
  std::array<int, 4> swapColumn{};
  for (int step = 0; step < 4; ++step) {
    float big = 0.0F;
    int pivotRow = -1;
    int pivotColumn = -1;
    for (int i = 0; i < 4; ++i) {
      if (pivoted[i]) continue;
      for (int j = 0; j < 4; ++j) {
        if (pivoted[j]) continue;
        if (std::fabs(matrixElement(M, i, j)) > big) {
          big = std::fabs(matrixElement(M, i, j));
          pivotRow = i;
          pivotColumn = j;
        }
      }
    }
    if (pivotColumn < 0 || big <= kGripSingularPivot) {
      STATUS = -1;
      return;
    }
    pivoted[pivotColumn] = true;
    if (pivotRow != pivotColumn) {
      for (int j = 0; j < 4; ++j) std::swap(matrixElement(M, pivotRow, j), matrixElement(M, pivotColumn, j));
    }
    swapRow[step] = pivotRow;
    swapColumn[step] = pivotColumn;
    const int p = pivotColumn;
    const float inverse = 1.0F / matrixElement(M, p, p);
    matrixElement(M, p, p) = 1.0F;
    for (int j = 0; j < 4; ++j) matrixElement(M, p, j) *= inverse;
    for (int i = 0; i < 4; ++i) {
      if (i == p) continue;
      const float factor = matrixElement(M, i, p);
      matrixElement(M, i, p) = 0.0F;
      for (int j = 0; j < 4; ++j) matrixElement(M, i, j) -= matrixElement(M, p, j) * factor;
    }
  }
  for (int step = 3; step >= 0; --step) {
    if (swapRow[step] == swapColumn[step]) continue;
    for (int i = 0; i < 4; ++i)
      std::swap(matrixElement(M, i, swapRow[step]), matrixElement(M, i, swapColumn[step]));
  }

  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) matrixElement(M, j, i) /= columnFactor[j];
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) matrixElement(M, j, i) /= rowFactor[i];
  }
}

void gripTranslationMatrix(float dx, float dy, float dz, std::span<float, 16> T) {
  IDNMAT(T);
  matrixElement(T, 0, 3) = dx;
  matrixElement(T, 1, 3) = dy;
  matrixElement(T, 2, 3) = dz;
}

void gripRotationMatrix(float angle, int axis, std::span<float, 16> T) {
  IDNMAT(T);
  // Degrees to radians by the single-precision factor the package has
  // always used, so that angles such as 90 give the same tiny cosine.
  const float radians = angle * 0.01745329F;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  if (axis < 1 || axis > 3) return;
  // The plane turned, 0-based, in cyclic order: axis 1 turns (y, z), axis 2
  // (z, x), axis 3 (x, y); the first turns towards the second.
  const int a = axis % 3;
  const int b = (axis + 1) % 3;
  matrixElement(T, a, a) = c;
  matrixElement(T, a, b) = -s;
  matrixElement(T, b, a) = s;
  matrixElement(T, b, b) = c;
}

void gripScalingMatrix(float s, int axis, std::span<float, 16> T) {
  IDNMAT(T);
  if (axis == 0) {
    for (int i = 0; i < 3; ++i) matrixElement(T, i, i) = s;
  } else if (axis >= 1 && axis <= 3) {
    matrixElement(T, axis - 1, axis - 1) = s;
  }
}

bool gripViewMatrix(int kind, float ex, float ey, float ez, float tolerance, std::span<float, 16> T) {
  const float d = std::sqrt(ex * ex + ey * ey + ez * ez);
  if (!(d > tolerance)) return false;
  IDNMAT(T);
  // The view direction becomes the depth axis (row 3); row 1 stays
  // horizontal (no y part), so the y axis keeps pointing up on the screen.
  matrixElement(T, 2, 0) = ex / d;
  matrixElement(T, 2, 1) = ey / d;
  matrixElement(T, 2, 2) = ez / d;
  const float h = std::sqrt(ex * ex + ez * ez);
  if (std::fabs(h / d) >= 1.0e-5F) {
    matrixElement(T, 0, 0) = ez / h;
    matrixElement(T, 0, 1) = 0.0F;
    matrixElement(T, 0, 2) = -ex / h;
    matrixElement(T, 1, 0) = -ex * ey / (h * d);
    matrixElement(T, 1, 1) = h / d;
    matrixElement(T, 1, 2) = -ey * ez / (h * d);
  } else {
    // Looking along the y axis: x stays as it is.
    matrixElement(T, 1, 0) = 0.0F;
    matrixElement(T, 1, 1) = ez / d;
    matrixElement(T, 1, 2) = -ey / d;
  }
  if (kind == 1) {
    // w = 1 - (e . p)/d^2: 1 at the origin, 0 at the eye.
    const float d2 = d * d;
    matrixElement(T, 3, 0) = -ex / d2;
    matrixElement(T, 3, 1) = -ey / d2;
    matrixElement(T, 3, 2) = -ez / d2;
  }
  return true;
}

}  // namespace kestra
