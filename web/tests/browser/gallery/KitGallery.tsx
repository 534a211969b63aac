// Every kit component in its variants, on one page: drawn by the browser tests' gallery and
// rendered by the unit test that checks the kit's class names against the style sheet.
import { useState } from "react";
import { Briefcase, Mail, Search, Settings, Sparkles } from "lucide-react";
import {
  Badge,
  BrandLockup,
  BrandMark,
  Button,
  CheckGroup,
  Chip,
  ChipGroup,
  Drawer,
  Empty,
  Input,
  MatchRing,
  Menu,
  MenuItem,
  MenuLabel,
  MenuSearch,
  MenuSeparator,
  Meter,
  Modal,
  pageOf,
  Pill,
  Section,
  Segmented,
  Select,
  showMoreLabel,
  Skeleton,
  StaggerList,
  Switch,
  Tabs,
  Textarea,
  useToast,
} from "../../../src/shell/kit";

const RUNS = Array.from({ length: 120 }, (_, i) => `Run ${i + 1}`);

export function KitGallery() {
  const toast = useToast();
  const [on, setOn] = useState(true);
  const [checked, setChecked] = useState(["remote"]);
  const [tab, setTab] = useState("matches");
  const [filter, setFilter] = useState("all");
  const [runOn, setRunOn] = useState("laptop");
  const [menuOpen, setMenuOpen] = useState(false);
  const [modalOpen, setModalOpen] = useState(false);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [page, setPage] = useState(1);
  const shown = pageOf(RUNS, page);

  return (
    <div className="shell-main">
      <div className="stack-6">
        <div className="row-4 between">
          <BrandMark />
          <BrandMark partner={{ name: "Acme Staffing", logoUrl: "/missing-logo.png" }} />
          <BrandLockup />
        </div>
        <Tabs
          items={[
            { value: "matches", label: "Matches" },
            { value: "queue", label: "Applying to" },
            { value: "history", label: "Recent work" },
          ]}
          value={tab}
          onChange={setTab}
        />
        <Section
          icon={<Settings size={16} />}
          title="Form controls"
          description="Inputs, selects and switches."
        >
          <div className="field-grid-2">
            <Input
              id="email"
              label="E-mail"
              placeholder="you@example.com"
              iconLeft={<Mail size={15} />}
              hint="Used to sign in."
            />
            <Input
              id="search"
              label="Search"
              iconRight={<Search size={15} />}
              error="Nothing matches."
              defaultValue="zzz"
            />
            <Select
              id="lanes"
              label="Lanes"
              placeholder="Choose…"
              options={[1, 2, 3].map((n) => ({ value: String(n), label: `${n} lanes` }))}
            />
            <Textarea id="note" label="Note" hint="Optional." />
          </div>
          <Switch
            checked={on}
            onChange={setOn}
            label="Generate cover letters"
            description="Writes a letter for every application."
          />
          <Switch checked={false} onChange={() => {}} label="Disabled switch" disabled />
          <CheckGroup
            id="work"
            label="Work arrangement"
            hint="Pick any."
            options={[
              { value: "remote", label: "Remote" },
              { value: "hybrid", label: "Hybrid" },
              { value: "onsite", label: "On site" },
            ]}
            value={checked}
            onChange={(value, isChecked) =>
              setChecked((current) =>
                isChecked ? [...current, value] : current.filter((v) => v !== value),
              )
            }
          />
          <div className="row-2 wrap">
            <Button variant="primary" iconLeft={<Sparkles size={14} />}>
              Primary
            </Button>
            <Button>Secondary</Button>
            <Button variant="ghost">Ghost</Button>
            <Button variant="danger">Danger</Button>
            <Button size="sm" loading iconLeft={<Sparkles size={13} />}>
              Saving
            </Button>
            <Button size="sm" className="btn-done" disabled>
              Done
            </Button>
          </div>
        </Section>

        <Section
          icon={<Briefcase size={16} />}
          title="Status"
          description="Pills, badges, chips, meters and rings."
        >
          <div className="row-2 wrap">
            <Pill size="md" tone="accent" icon={<Sparkles size={12} />}>
              Medium
            </Pill>
            {(
              ["neutral", "muted", "success", "warn", "danger", "accent", "info", "idle"] as const
            ).map((tone) => (
              <Pill key={tone} tone={tone} dot live={tone === "success"}>
                {tone}
              </Pill>
            ))}
          </div>
          <div className="row-2 wrap">
            {[
              "applied",
              "parked_captcha",
              "failed_form",
              "expired",
              "crashed",
              "something_new",
            ].map((outcome) => (
              <Badge key={outcome} outcome={outcome} />
            ))}
            <Badge outcome="applied" bare />
            <Badge outcome="failed_form" iconOnly />
          </div>
          <ChipGroup label="Skills" count={4}>
            <Chip state="have">TypeScript</Chip>
            <Chip state="missing">Kubernetes</Chip>
            <Chip state="strong">React</Chip>
            <Chip onClick={() => {}} selected size="sm" onRemove={() => {}}>
              Selected
            </Chip>
            <Chip onClick={() => {}} icon={<Sparkles size={12} />}>
              Toggle
            </Chip>
          </ChipGroup>
          <ChipGroup label="Certifications" isEmpty />
          <div className="field-grid-3">
            <Meter value={0.62} label="Coverage" display="62%" />
            <Meter value={1.7} label="Over" display="full" tone="good" />
            <Meter value={Number.NaN} label="Unknown" display="—" tone="bad" size="sm" />
            <Meter value={0.3} tone="warn" size="sm" />
            <Meter value={0.5} tone="neutral" />
          </div>
          <div className="row-4">
            <MatchRing value={87.9} size="sm" />
            <MatchRing value={54} tone="warn" />
            <MatchRing value={140} size="lg" tone="good" />
            <MatchRing value={null} size="lg" />
            <MatchRing value={12} tone="bad" bare />
            <MatchRing value={40} tone="neutral" />
          </div>
          <Tabs
            skin="filter"
            items={[
              { value: "all", label: "All", count: 120 },
              { value: "failed", label: "Failed", count: 3 },
            ]}
            value={filter}
            onChange={setFilter}
          />
          <Segmented
            aria-label="Run on"
            items={[
              { value: "laptop", label: "This computer" },
              { value: "cloud", label: "Cloud" },
            ]}
            value={runOn}
            onChange={setRunOn}
          />
          <div className="stack-2">
            <Skeleton width="60%" />
            <Skeleton height={32} rounded="md" />
            <Skeleton width={120} height={22} rounded="pill" />
          </div>
        </Section>

        <Section title="Overlays and toasts">
          <div className="row-2 wrap">
            <Menu
              open={menuOpen}
              onClose={() => setMenuOpen(false)}
              trigger={
                <Button data-testid="menu-trigger" onClick={() => setMenuOpen((o) => !o)}>
                  Menu
                </Button>
              }
            >
              <MenuSearch>
                <Input
                  id="menu-search"
                  placeholder="Find a candidate"
                  iconLeft={<Search size={14} />}
                />
              </MenuSearch>
              <MenuLabel>Candidates</MenuLabel>
              <MenuItem active onClick={() => setMenuOpen(false)}>
                Ada Lovelace
              </MenuItem>
              <MenuItem onClick={() => setMenuOpen(false)}>Grace Hopper</MenuItem>
              <MenuSeparator />
              <MenuItem danger onClick={() => setMenuOpen(false)}>
                Sign out
              </MenuItem>
            </Menu>
            <Button onClick={() => setModalOpen(true)}>Open modal</Button>
            <Button onClick={() => setDrawerOpen(true)}>Open drawer</Button>
            <Button onClick={() => toast.success("Saved", "Your preferences were saved.")}>
              Success toast
            </Button>
            <Button onClick={() => toast.error("Could not save", "Check your connection.")}>
              Error toast
            </Button>
            <Button onClick={() => toast.warn("Worker restarting")}>Warning toast</Button>
            <Button onClick={() => toast.info("Queues are now per candidate.")}>Info toast</Button>
          </div>
          <Empty
            icon={<Search size={20} />}
            title="No runs yet"
            body="Queue a posting to start."
            action={<Button size="sm">Open Matches</Button>}
          />
        </Section>

        <Section title="Paged list">
          <StaggerList className="field-grid-3">
            {shown.items.map((run) => (
              <span key={run}>{run}</span>
            ))}
          </StaggerList>
          {shown.remaining > 0 && (
            <Button size="sm" variant="ghost" onClick={() => setPage((p) => p + 1)}>
              {showMoreLabel(shown.remaining)}
            </Button>
          )}
        </Section>
      </div>

      <Modal
        open={modalOpen}
        onClose={() => setModalOpen(false)}
        title="Discard changes?"
        description="Your edits are not saved."
        footer={
          <Button variant="primary" onClick={() => setModalOpen(false)}>
            Discard
          </Button>
        }
      >
        <p>Closing now loses the edits you made.</p>
      </Modal>
      <Drawer
        open={drawerOpen}
        onClose={() => setDrawerOpen(false)}
        title="Edit experience"
        description="One role."
        onSave={() => setDrawerOpen(false)}
        error="Title is required."
      >
        <Input id="role" label="Title" />
      </Drawer>
    </div>
  );
}
