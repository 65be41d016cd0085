#pragma once
// The fixture planet under the test data: Alpha (AAA: R_AAA-1, capital R_AAA-2), Beta (BBB: capital
// R_BBB-1, R_BBB-2), Gamma (CCC: R_CCC-1, void-listed) and UNDEFINED without regions.
namespace world_test
{
inline constexpr const char* FIXTURE_COUNTRIES = "Planets/Fixture/LOD0/CountriesData";
}
