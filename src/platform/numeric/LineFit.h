// Straight-line fit y = a + b x by least absolute deviation, on 1-based arrays
// (x[1..ndata], y[1..ndata]).
//
// The fit starts from the least-squares line, then brackets the slope at which the sum of
// x_i sign(r_i) changes sign (each slope taking the median intercept), widening the bracket by
// 1.6 each step, and bisects it down to 0.01 times the least-squares standard error of the
// slope. abdev receives the mean absolute deviation of the fitted line. Data that lie exactly
// on a line give that line. ndata < 2 throws std::invalid_argument; all x equal gives the
// median of y as a and slope 0.
#pragma once

void medfit(const double x[], const double y[], int ndata, double* a, double* b, double* abdev);
void medfit(const float x[], const float y[], int ndata, float* a, float* b, float* abdev);
