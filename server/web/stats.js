// Fills the table and the chart from api_v1/stats, and again every 10 seconds.
"use strict";

const errors = document.getElementById("errors");
window.addEventListener("error", (event) => { errors.textContent += "error: " + event.message + "\n"; });

const whole = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });
const percent = (value) => (value === null || value === undefined ? "–" : value.toFixed(2) + " %");
let chart = null;

function cell(row, text, className) {
  const td = row.insertCell();
  td.textContent = text;
  if (className) td.className = className;
  return td;
}

function render(machines) {
  const body = document.querySelector("#machines tbody");
  body.replaceChildren();
  for (const m of machines) {
    const row = body.insertRow();
    row.dataset.machine = m.name;
    cell(row, m.displayName);
    cell(row, whole.format(m.players));
    cell(row, whole.format(m.spins));
    cell(row, whole.format(m.freeSpins));
    cell(row, whole.format(m.bets));
    cell(row, whole.format(m.wins));
    // Far from the theoretical return over many spins deserves a look.
    const off = m.measuredReturn !== null && m.theoreticalReturn !== null && m.spins >= 10000
      && Math.abs(m.measuredReturn - m.theoreticalReturn) > 5;
    cell(row, percent(m.measuredReturn), m.measuredReturn === null ? "" : off ? "off" : "on").dataset.field = "measured";
    cell(row, percent(m.theoreticalReturn)).dataset.field = "theoretical";
  }

  const labels = machines.map((m) => m.displayName);
  const measured = machines.map((m) => m.measuredReturn);
  const theoretical = machines.map((m) => m.theoreticalReturn);
  if (typeof Chart === "undefined") {
    errors.textContent += "the charting script did not load\n";
    return;
  }
  if (!chart) {
    chart = new Chart(document.getElementById("returns"), {
      type: "bar",
      data: {
        labels,
        datasets: [
          { label: "Measured return %", data: measured, backgroundColor: "#ffd970" },
          { label: "Theoretical return %", data: theoretical, backgroundColor: "#7b61ff" },
        ],
      },
      options: {
        maintainAspectRatio: false,
        animation: false,
        scales: { y: { beginAtZero: true, suggestedMax: 110, ticks: { color: "#c9bfe8" } }, x: { ticks: { color: "#c9bfe8" } } },
        plugins: { legend: { labels: { color: "#f3eefc" } } },
      },
    });
  } else {
    chart.data.labels = labels;
    chart.data.datasets[0].data = measured;
    chart.data.datasets[1].data = theoretical;
    chart.update();
  }
  document.getElementById("returns").dataset.rendered = String(machines.length);
}

async function refresh() {
  try {
    const answer = await fetch("../api_v1/stats", { cache: "no-store" });
    if (!answer.ok) throw new Error("the server answered " + answer.status);
    const data = await answer.json();
    render(data.machines);
    document.getElementById("updated").textContent = "Updated " + new Date().toISOString().replace("T", " ").slice(0, 19) + " UTC";
  } catch (e) {
    errors.textContent += "could not load the statistics: " + e.message + "\n";
  }
}

refresh();
setInterval(refresh, 10000);
