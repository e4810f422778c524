// SPDX-License-Identifier: GPL-3.0-or-later
// The acknowledgments shown on the last sheet: each data source, how to credit it and its terms.
#pragma once

namespace taliven {

// Provides the bilingual acknowledgments as one constant HTML text, with an introduction in French
// and English followed by a heading and a paragraph for each source. It is a raw string, so the
// quotes of the links and citations need no escaping, but a closing parenthesis directly followed
// by a double quote would end the text early. Line breaks in the source are part of the string and
// count as spaces in HTML, which is why the introduction uses an explicit break between its
// languages. A source added to the program gets its heading, credit and terms here.
inline constexpr const char* kCreditsHtml = R"(<h2>Remerciements / Acknowledgments</h2>
<p>Taliven n'existe que grâce aux services publics de données ci-dessous. En acceptant, vous
vous engagez à respecter leurs conditions d'utilisation et à les citer dans vos travaux.<br/>
Taliven only exists thanks to the public data services below. By agreeing, you undertake to
respect their terms of use and to credit them in your work.</p>
<h3>General Catalogue of Variable Stars (GCVS)</h3>
<p>Samus N.N., Durlevich O.V., et al., <i>General Catalogue of Variable Stars</i>, Institute of
Astronomy of the Russian Academy of Sciences and Sternberg Astronomical Institute of Moscow
State University (edition of 2013; VizieR catalogue B/gcvs). Terms: the catalogue is free for
scientific and amateur use; publications that use it cite Samus et al., Astronomy Reports 61,
80 (2017). <a href="http://www.sai.msu.su/gcvs/">www.sai.msu.su/gcvs</a></p>
<h3>AAVSO International Variable Star Index (VSX)</h3>
<p>Watson C., Henden A.A., Price A., <i>The International Variable Star Index (VSX)</i>, Society
for Astronomical Sciences Annual Symposium 25, 47 (2006); the whole index as distributed by the
CDS, Strasbourg (VizieR catalogue B/vsx). Terms: the AAVSO terms of use apply; acknowledge "This
research made use of the International Variable Star Index (VSX) database, operated at AAVSO,
Cambridge, Massachusetts, USA." <a href="https://www.aavso.org/vsx/">www.aavso.org/vsx</a></p>
<h3>Constellation boundaries</h3>
<p>Roman N.G., <i>Identification of a constellation from a position</i>, Publications of the
Astronomical Society of the Pacific 99, 695 (1987); the IAU boundaries for the equinox B1875
(CDS catalogue VI/42), which give each VSX star its constellation.
<a href="https://cdsarc.cds.unistra.fr/viz-bin/cat/VI/42">cdsarc.cds.unistra.fr/viz-bin/cat/VI/42</a></p>
<h3>GEOS RR Lyr database</h3>
<p>Le Borgne J.F., Klotz A., Boër M. et al., Groupe Européen d'Observations Stellaires (GEOS)
and IRAP, Toulouse. Terms: free use of the elements; acknowledge "the GEOS RR Lyr database"
when you publish results based on it. <a href="http://rr-lyr.irap.omp.eu/dbrr/">rr-lyr.irap.omp.eu/dbrr</a></p>
<h3>AAVSO Variable Star Plotter (VSP)</h3>
<p>Finding charts and comparison-star photometry from the American Association of Variable Star
Observers. Terms: the AAVSO terms of use apply (<a href="https://www.aavso.org/terms-use">www.aavso.org/terms-use</a>);
acknowledge: "We acknowledge with thanks the variable star observations from the AAVSO
International Database contributed by observers worldwide and used in this research."</p>
<h3>AAVSO International Database</h3>
<p>The observations of variable stars shown in the light curves, contributed by observers
worldwide to the American Association of Variable Star Observers. Terms: the AAVSO terms of use
apply; credit the data: "We acknowledge with thanks the variable star observations from the AAVSO
International Database contributed by observers worldwide and used in this research."
<a href="https://www.aavso.org/aavso-international-database-aid">www.aavso.org</a></p>
<h3>AFOEV</h3>
<p>Association Française des Observateurs d'Etoiles Variables; the measure archive and the
observer list are operated at the CDS, Strasbourg, France. Terms: acknowledge "This research has
made use of the AFOEV database, operated at CDS, France."
<a href="http://cdsarc.cds.unistra.fr/afoev/">cdsarc.cds.unistra.fr/afoev</a></p>
<h3>Transient Name Server (TNS)</h3>
<p>The official IAU mechanism for reporting new astronomical transients, Weizmann Institute of
Science. Terms: the TNS terms of use apply; the service limits the rate of requests; credit the
discoverers and classifiers named in each report. <a href="https://www.wis-tns.org">www.wis-tns.org</a></p>
<h3>Extragalactic novae and supernova reference images</h3>
<p>The "Latest Supernovae" and extragalactic novae pages maintained by David Bishop
(rochesterastronomy.org). Terms: the pictures and lists belong to their authors; credit the page
and the observers it names. <a href="https://www.rochesterastronomy.org/snimages/">www.rochesterastronomy.org/snimages</a></p>
<h3>Minor Planet Center</h3>
<p>The list of observatory codes of the IAU Minor Planet Center.
<a href="https://www.minorplanetcenter.net/iau/lists/ObsCodes.html">minorplanetcenter.net</a></p>
)";

}  // namespace taliven
