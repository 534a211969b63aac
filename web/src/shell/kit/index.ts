// The user-interface kit: presentational components, toasts and motion presets. Components
// own their markup and class names; the look comes from the style sheet.
export { Badge, outcomeIcon, type BadgeDetail, type BadgeTone } from "./Badge";
export { BrandLockup } from "./BrandLockup";
export { BrandMark, PRODUCT_WORD, type BrandPartner } from "./BrandMark";
export { Button, type ButtonSize, type ButtonVariant } from "./Button";
export { CheckGroup, type CheckOption } from "./CheckGroup";
export { Chip, ChipGroup, type ChipState } from "./Chip";
export { cx } from "./cx";
export { Drawer } from "./Drawer";
export { Empty } from "./Empty";
export { Field } from "./Field";
export { InfoTip } from "./InfoTip";
export { Input } from "./Input";
export { MatchRing } from "./MatchRing";
export {
  Menu,
  MenuItem,
  MenuLabel,
  MenuSearch,
  MenuSeparator,
  type MenuCloseReason,
  type MenuKind,
} from "./Menu";
export { Meter, meterFraction, type FillTone } from "./Meter";
export { Modal } from "./Modal";
export { motionEase, staggerDelay, toastMotion } from "./motion";
export { pageOf, PAGE_SIZE, showMoreLabel, type Page } from "./paging";
export { Pill, type PillTone } from "./Pill";
export { Section } from "./Section";
export { Segmented } from "./Segmented";
export { Select, type SelectOption } from "./Select";
export { Skeleton } from "./Skeleton";
export { StaggerList } from "./StaggerList";
export { Switch } from "./Switch";
export { Tabs } from "./Tabs";
export { Textarea } from "./Textarea";
export {
  Toast,
  ToastProvider,
  useToast,
  ERROR_TOAST_DURATION_MS,
  TOAST_DURATION_MS,
  type ToastItem,
  type ToastTone,
} from "./Toast";
