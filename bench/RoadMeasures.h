#pragma once

#include <map>
#include <string>
#include <vector>

class TWordList;

/// The longest entry any shipped pattern has room for.
constexpr int LongestRoadEntry = 25;

/// The words of a list with their scores, in the form the grid holds them (the fill's candidate
/// form: letters mapped, the score byte after the letters), each with its highest score.
std::map<std::string, int> ListScores(TWordList &list);

double Median(std::vector<double> values);
double Largest(const std::vector<double> &values);
